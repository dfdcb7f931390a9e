#pragma once

// Paths reached one name at a time from a directory already open, so that
// no symbolic link on the way is followed unless its owner is trusted: a
// link that another user could have made may point anywhere, at a root-only
// directory or file among them.

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/support/failure.h"

namespace dayscan {

/// The names of `path` between its slashes, in order, the empty ones and
/// "." among them: "/a//b" gives "", "a", "", "b".
std::vector<std::string> PathComponents(const std::string& path);

/// Whether a symbolic link may be followed: one owned by this user or by
/// root. This is stricter than the kernel's rule for sticky directories,
/// and it holds at every step of a path, not only at its last name.
bool TrustedLink(const struct stat& link);

/// Raises `code` for the untrusted link `shown`, naming its owner.
[[noreturn]] void RaiseUntrustedLink(const std::string& shown, const struct stat& link,
                                     int code = kPathNotFound);

/// What a walk does with a symbolic link at the last name.
enum class LastLink {
  kKept,           // stays a name of its own: the link itself is reached
  kFollowTrusted,  // followed as a link on the way is
};

/// A name reached by a walk: the directory that holds it, open, and the
/// name in it. Nothing at the name has been opened.
struct WalkedName {
  int directory = -1;          // the caller closes it
  std::string directory_path;  // for the reports: "" for the current one, else ends in '/'
  std::string name;            // "." where the path names a directory itself
  bool through_link = false;   // the name is a followed link's, not the path's own
};

/// Walks `path`, a name of this system, from the current directory, or
/// from "/" for an absolute one. Each directory is opened from the one
/// before without following a link; a link on the way is followed only
/// when trusted, its target walked the same way, at most 40 links in all.
/// An untrusted link on the way raises kPathNotFound naming it and its
/// owner; one at the last name, when it is to be followed, raises
/// `untrusted_last`. A missing directory raises kPathNotFound.
WalkedName WalkPath(const std::string& path, LastLink last, int untrusted_last = kPathNotFound);

}  // namespace dayscan
