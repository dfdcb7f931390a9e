#include "platform/system/worker_thread.h"

#include <signal.h>

#include <utility>

namespace dayscan {

std::thread StartWorkerThread(std::function<void()> work) {
  // A new thread starts with the signal mask of the one that starts it.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  struct Restore {
    ~Restore() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
    sigset_t mask;
  } restore{before};
  return std::thread(std::move(work));
}

}  // namespace dayscan
