#include "platform/system/worker_thread.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace dayscan {
namespace {

// A signal sent to the process must reach the program's own thread, which
// holds the signals off while it writes to the terminal, never a worker.
TEST(StartWorkerThread, WorkerHoldsEverySignalAndTheStarterKeepsItsOwn) {
  sigset_t before;
  pthread_sigmask(SIG_SETMASK, nullptr, &before);
  bool held = false;
  std::thread worker = StartWorkerThread([&held] {
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    held = sigismember(&mask, SIGINT) == 1 && sigismember(&mask, SIGTERM) == 1 &&
           sigismember(&mask, SIGWINCH) == 1 && sigismember(&mask, SIGTSTP) == 1;
  });
  worker.join();
  EXPECT_TRUE(held);
  sigset_t after;
  pthread_sigmask(SIG_SETMASK, nullptr, &after);
  EXPECT_EQ(sigismember(&after, SIGINT), sigismember(&before, SIGINT));
  EXPECT_EQ(sigismember(&after, SIGWINCH), sigismember(&before, SIGWINCH));
}

}  // namespace
}  // namespace dayscan
