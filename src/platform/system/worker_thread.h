#pragma once

// Threads that work beside the program's own, one implementation per system
// (worker_thread_posix.cc, worker_thread_win32.cc).

#include <functional>
#include <thread>

namespace dayscan {

/// Starts a thread that runs `work`. It never takes the signals that end,
/// stop or resize the run: those stay with the program's own thread, which
/// holds them off while it writes to the terminal.
std::thread StartWorkerThread(std::function<void()> work);

}  // namespace dayscan
