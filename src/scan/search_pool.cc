#include "scan/search_pool.h"

#include <algorithm>
#include <system_error>

#include "platform/system/worker_thread.h"

namespace dayscan {

SearchPool::SearchPool(int threads) : threads_(std::max(threads, 1)) {}

SearchPool::~SearchPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_)
    worker.join();
}

void SearchPool::Serve(PoolWork* work, int threads) {
  const std::size_t wanted = static_cast<std::size_t>(std::clamp(threads, 1, threads_) - 1);
  // Started before the work is shown to them, outside the lock, which the
  // others may be holding.
  if (work && !starts_refused_) {
    try {
      while (workers_.size() < wanted)
        workers_.push_back(StartWorkerThread([this] { Work(); }));
    } catch (const std::system_error&) {
      starts_refused_ = true;
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    serving_ = work;
  }
  changed_.notify_all();
}

void SearchPool::Work() {
  // A thread's window is kept from log to log: its memory is taken once.
  PieceWindow window;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || (serving_ && serving_->Claimable()); });
    if (stopping_)
      return;
    serving_->SearchNextPiece(lock, window);
  }
}

}  // namespace dayscan
