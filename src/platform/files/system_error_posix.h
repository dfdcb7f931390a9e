#pragma once

// The raising of a system error, for the files of this system that reach
// the system beside sys_file_posix.cc; the errors are sorted there alone.

#include <string>

namespace dayscan {

/// Raises the failure that `error` sorts into, naming `path`.
[[noreturn]] void RaiseSystemError(int error, const std::string& path);
/// Raises the failure of a directory on the way to `shown` that could not
/// be opened: a missing one is kPathNotFound.
[[noreturn]] void RaiseDirectoryError(int error, const std::string& shown);

}  // namespace dayscan
