#include "platform/files/lock_holder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "testing/test_util.h"

namespace dayscan {
namespace {

// A second process holds the lock; the holder named is that process, and
// once it has gone nobody is named.
TEST(LockHolder, NamesTheProcessThatHoldsTheLock) {
  ScopedTempDir dir;
  WriteFile("TODAY.BB$", "");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    int fd = open("TODAY.BB$", O_RDONLY);
    if (fd < 0 || flock(fd, LOCK_EX) != 0)
      _exit(1);
    if (write(ready[1], "x", 1) != 1)
      _exit(1);
    pause();
    _exit(0);
  }
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  const int fd = open("TODAY.BB$", O_RDONLY);
  ASSERT_GE(fd, 0);
  const std::string named = LockHolder(fd);
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(named.rfind("process " + std::to_string(holder) + " (", 0), 0u) << named;
  EXPECT_EQ(LockHolder(fd), "");
  close(fd);
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
}  // namespace dayscan
