#pragma once

// The system's calls on files that a signal may interrupt, made again until
// they are not, in one place for every file of this system that makes them:
// each returns as the call does, -1 with errno set on failure.

#include <sys/types.h>

#include <cstddef>

namespace dayscan {

/// openat, the descriptor closed on exec.
int OpenAtRetryingSignals(int directory, const char* name, int flags, mode_t mode = 0666);
ssize_t ReadRetryingSignals(int fd, char* data, std::size_t size);
ssize_t ReadAtRetryingSignals(int fd, char* data, std::size_t size, off_t offset);
/// Writes all `size` bytes: 0, or -1 with what could be written written.
int WriteAllRetryingSignals(int fd, const char* data, std::size_t size);

}  // namespace dayscan
