/*
 * Runs shell commands with their output captured, and feeds a named pipe on which another process
 * waits.
 */
#include "testing/test_shell.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstddef>

#include <chrono>
#include <thread>

namespace dayscan {

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe)
    return result;
  char buffer[4096];
  while (std::size_t got = fread(buffer, 1, sizeof buffer, pipe))
    result.output.append(buffer, got);
  // The output has been read to its end by now, so the shell cannot be stuck writing when pclose
  // waits for it. A shell ended by a signal gives -1.
  int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

int TestProcessId() {
  return static_cast<int>(getpid());
}

void MakeFifo(const std::string& path) {
  mkfifo(path.c_str(), 0600);
}

void WriteLineToFifo(const std::string& path) {
  // Opening for writing succeeds once the reader waits at the other end.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  int fd;
  // With O_NONBLOCK the open fails at once while there is no reader, which lets the loop keep its
  // deadline; a blocking open could wait without end.
  while ((fd = open(path.c_str(), O_WRONLY | O_NONBLOCK)) < 0 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (fd >= 0) {
    (void)!write(fd, "\n", 1);
    close(fd);
  }
}

}  // namespace dayscan
