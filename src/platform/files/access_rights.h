#pragma once

// What a new file that replaces an old one keeps of it beyond the owner and
// the permission bits: who else may read or write it.

namespace dayscan {

/// Gives the open file `new_fd` the extended attributes of the file
/// `old_name` in the directory `directory_fd` (AT_FDCWD: the current one),
/// its access control lists among them where the system keeps those as
/// attributes. What the file system has no room for, or this user may not
/// set, is left out quietly: the new file then has what it can. Returns 0,
/// or the system error of an attribute that could not be set otherwise (an
/// I/O error, say).
[[nodiscard]] int KeepAccessRights(int directory_fd, const char* old_name, int new_fd);

}  // namespace dayscan
