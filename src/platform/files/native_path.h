#pragma once

#include <string>

namespace dayscan {

/// The system's name for a file named in the program's own form: a backslash
/// separates directories, and on a file system that tells letter case apart
/// the name is looked for first as the user typed it, then as given, and
/// each component that exists in neither form is matched regardless of
/// case. Components that match nothing stay as given, or as typed for a
/// directory. `typed` is the command tail as typed, letter case and all: a
/// name that begins with that tail in capitals, or with its directories, is
/// spelt as typed first; empty, the name is taken as given.
std::string NativePath(const std::string& name, const std::string& typed = "");

}  // namespace dayscan
