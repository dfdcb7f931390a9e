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

  /// Lets the threads search `work`, as many of them as `threads` (the
  /// calling thread among them, so one starts none); nothing (nullptr)
  /// stops them taking any more of what they searched before. The threads
  /// a log needs are started at its first need of them, and a thread the
  /// system will not start leaves its share to the others.
  void Serve(PoolWork* work, int threads);

  std::mutex& Mutex() { return mutex_; }
  /// Told of every piece stored, of every new work and of the pool's end.
  std::condition_variable& Changed() { return changed_; }
  /// The bytes the calling thread searches pieces through.
  PieceWindow& CallerWindow() { return caller_window_; }

 private:
  void Work();

  const int threads_;
  std::mutex mutex_;
  std::condition_variable changed_;
  PoolWork* serving_ = nullptr;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
  bool starts_refused_ = false;
  PieceWindow caller_window_;
};

}  // namespace dayscan
