/*
 * Wraps openat, read, pread and write in loops that repeat a call interrupted by a signal (EINTR)
 * and return on other failures with errno as the call set it.
 */
#include "platform/files/system_calls_posix.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace dayscan {

int OpenAtRetryingSignals(int directory, const char* name, int flags, mode_t mode) {
  int fd;
  do {
    fd = openat(directory, name, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

ssize_t ReadRetryingSignals(int fd, char* data, std::size_t size) {
  ssize_t got;
  do {
    got = read(fd, data, size);
  } while (got < 0 && errno == EINTR);
  return got;
}

ssize_t ReadAtRetryingSignals(int fd, char* data, std::size_t size, off_t offset) {
  ssize_t got;
  do {
    got = pread(fd, data, size, offset);
  } while (got < 0 && errno == EINTR);
  return got;
}

int WriteAllRetryingSignals(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t put = write(fd, data, size);
    if (put < 0) {
      if (errno == EINTR)
        continue;
      return -1;
    }
    // A write may take fewer bytes than asked: after 4 of 10, the next turn offers the 6 from data
    // + 4.
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return 0;
}

}  // namespace dayscan
