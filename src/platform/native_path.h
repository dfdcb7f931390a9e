#pragma once

#include <string>

namespace dayscan {

/// The system's name for a file named in the program's own form: a backslash
/// separates directories, and on a file system that tells letter case apart
/// the name is looked for first as the user typed it (see
/// KeepTypedSpelling), then as given, and each component that exists in
/// neither form is matched regardless of case. Components that match
/// nothing stay as given, or as typed for a directory.
std::string NativePath(const std::string& name);

/// Keeps the command tail as the user typed it, letter case and all, for
/// NativePath: a name that begins with that tail in capitals, or with its
/// directories, is spelt as typed first. Empty forgets it. The command line
/// is the process's own, and so is this.
void KeepTypedSpelling(const std::string& typed);

}  // namespace dayscan
