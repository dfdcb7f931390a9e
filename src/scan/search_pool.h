#pragma once

// The threads that search the pieces of the node logs, made once for the
// whole run and kept from log to log, so that a log's start costs no thread
// and its search begins at once. The search threads hold off every signal
// (StartWorkerThread).

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "scan/piece_search.h"

namespace dayscan {

/// What the pool's threads search: the pieces of one log (LogSearch). Its
/// calls are made with the pool's mutex held.
struct PoolWork {
  /// Whether a piece may be claimed now.
  virtual bool Claimable() const = 0;
  /// Claims a piece, searches it through `window` with `lock` let go, and
  /// stores what it found; `lock` holds the pool's mutex before and after.
  virtual void SearchNextPiece(std::unique_lock<std::mutex>& lock, PieceWindow& window) = 0;

 protected:
  ~PoolWork() = default;
};

class SearchPool {
 public:
  /// A pool of at most `threads` threads, the calling thread among them.
  explicit SearchPool(int threads);
  ~SearchPool();
  SearchPool(const SearchPool&) = delete;
  SearchPool& operator=(const SearchPool&) = delete;

  /// The most threads the pool searches on, the calling thread among them.
  int Threads() const { return threads_; }

  /// Lets the threads search `work` as well, on as many of them as
  /// `threads` (the calling thread among them, so one starts none): the
  /// works added first are served first, so that the log being read is
  /// searched before the one after it. The threads are started at the
  /// first need of them, and a thread the system will not start leaves
  /// its share to the others.
  void Add(PoolWork* work, int threads);
  /// Stops the threads taking any more of `work`; the pieces of it being
  /// searched still end there.
  void Remove(PoolWork* work);

  std::mutex& Mutex() { return mutex_; }
  /// Told, with the mutex held, that a work may have a piece to claim, or
  /// several (`many`).
  void WorkMayBeClaimable(bool many) {
    if (many)
      work_changed_.notify_all();
    else
      work_changed_.notify_one();
  }
  /// What a work's reader waits on for its pieces, told of them by the
  /// work itself when its reader waits for them.
  std::condition_variable& Stored() { return stored_; }
  /// The bytes the calling thread searches pieces through.
  PieceWindow& CallerWindow() { return caller_window_; }

 private:
  void Work();
  /// The first work served with a piece to claim; nullptr when none has.
  PoolWork* ClaimableWork() const;

  const int threads_;
  std::mutex mutex_;
  // The search threads wait on the one, the readers of the logs on the
  // other, so that a stored piece wakes no thread that cannot use it.
  std::condition_variable work_changed_;
  std::condition_variable stored_;
  std::vector<PoolWork*> serving_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
  bool starts_refused_ = false;
  PieceWindow caller_window_;
};

}  // namespace dayscan
