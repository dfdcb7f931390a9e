#pragma once

#include <string>

namespace dayscan {

/// The system's name for a file named in the program's own form: a backslash
/// separates directories, and on a file system that tells letter case apart
/// each component that does not exist as written is matched regardless of
/// case (an exact match wins). Components that match nothing stay as given.
std::string NativePath(const std::string& name);

}  // namespace dayscan
