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
  work_changed_.notify_all();
  for (std::thread& worker : workers_)
    worker.join();
}

void SearchPool::Add(PoolWork* work, int threads) {
  const std::size_t wanted = static_cast<std::size_t>(std::clamp(threads, 1, threads_) - 1);
  // Started before the work is shown to them, outside the lock, which the
  // others may be holding.
  if (!starts_refused_) {
    try {
      while (workers_.size() < wanted)
        workers_.push_back(StartWorkerThread([this] { Work(); }));
    } catch (const std::system_error&) {
      starts_refused_ = true;
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    serving_.push_back(work);
  }
  work_changed_.notify_all();
}

void SearchPool::Remove(PoolWork* work) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase(serving_, work);
}

PoolWork* SearchPool::ClaimableWork() const {
  for (PoolWork* work : serving_) {
    if (work->Claimable())
      return work;
  }
  return nullptr;
}

void SearchPool::Work() {
  // A thread's window is kept from log to log: its memory is taken once.
  PieceWindow window;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    PoolWork* work = nullptr;
    work_changed_.wait(lock, [&] { return stopping_ || (work = ClaimableWork()) != nullptr; });
    if (stopping_)
      return;
    work->SearchNextPiece(lock, window);
  }
}

}  // namespace dayscan
