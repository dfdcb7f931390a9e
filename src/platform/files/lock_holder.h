#pragma once

// Who holds the lock of a file, for the report of a run that could not
// take it.

#include <string>

#include "platform/files/sys_file.h"

namespace dayscan {

/// The process that holds a lock on the file open on `handle`, as the
/// sysop would look for it: "process 3432 (dayscan)". Empty where the
/// system does not tell.
std::string LockHolder(FileHandle handle);

}  // namespace dayscan
