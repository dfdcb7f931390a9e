#pragma once

#include <string>
#include <string_view>

namespace dayscan {

class DirectoryListings;

/// Given as `typed`, tells that the name is the system's own, as the user
/// typed it, and is taken as it stands: no other spelling is looked for.
/// A command tail never holds a NUL.
inline constexpr std::string_view kNameAsTyped{"\0", 1};

/// The system's name for a file named in the program's own form: a backslash
/// separates directories, and on a file system that tells letter case apart
/// the name is looked for first as the user typed it, then as given, and
/// each component that exists in neither form is matched regardless of
/// case. Components that match nothing stay as given, or as typed for a
/// directory. `typed` is the command tail as typed, letter case and all: a
/// name that begins with that tail in capitals, or with its directories, is
/// spelt as typed first; empty, the name is taken as given. The listings
/// of directories are the run's `listings`, where given.
std::string NativePath(const std::string& name, const std::string& typed = "",
                       DirectoryListings* listings = nullptr);

}  // namespace dayscan
