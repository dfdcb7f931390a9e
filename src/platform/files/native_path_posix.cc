#include "platform/files/native_path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstddef>

#include <vector>

#include "platform/files/directory_listing.h"
#include "platform/files/path_walk.h"

namespace dayscan {

namespace {

std::string WithSlashes(std::string path) {
  for (char& c : path) {
    if (c == '\\')
      c = '/';
  }
  return path;
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether `path` begins with `typed` in capitals.
bool BeginsWithInCapitals(const std::string& path, const std::string& typed) {
  if (path.size() < typed.size())
    return false;
  for (std::size_t n = 0; n < typed.size(); ++n) {
    if (path[n] != Upper(typed[n]))
      return false;
  }
  return true;
}

// `path` spelt as typed where it begins with the typed tail in capitals, or
// else with the tail's directories (a file of the program's own beside the
// bulletin); empty when it does neither.
std::string TypedForm(const std::string& path, std::string typed) {
  if (!BeginsWithInCapitals(path, typed)) {
    std::size_t slash = typed.rfind('/');
    typed.erase(slash == std::string::npos ? 0 : slash + 1);
    if (!BeginsWithInCapitals(path, typed))
      return "";
  }
  if (typed.empty())
    return "";
  return typed + path.substr(typed.size());
}

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::string NativePath(const std::string& name, const std::string& typed_tail,
                       DirectoryListings* listings) {
  std::string path = WithSlashes(name);
  if (path.empty() || typed_tail == kNameAsTyped)
    return path;
  // The typed spelling differs from the given one in letter case only, so
  // both have the same components.
  std::string typed = TypedForm(path, WithSlashes(typed_tail));
  if (!typed.empty() && Exists(typed))
    return typed;
  if (Exists(path))
    return path;

  std::vector<std::string> components = PathComponents(path);
  std::vector<std::string> typed_components = typed.empty() ? components : PathComponents(typed);
  std::string resolved;
  bool resolving = true;
  for (std::size_t n = 0; n < components.size(); ++n) {
    const std::string& component = components[n];
    const std::string& as_typed = typed_components[n];
    if (n > 0)
      resolved += '/';
    if (component.empty() || component == "." || component == "..") {
      resolved += component;
      continue;
    }
    // As typed, as given, then regardless of case: the first two work in a
    // directory that may be searched but not listed.
    std::string match;
    if (resolving) {
      for (const std::string& spelling : {as_typed, component}) {
        if (Exists(resolved + spelling)) {
          match = spelling;
          break;
        }
      }
      // It needs a listing of the directory, which the system may refuse.
      if (match.empty())
        FindInListing(resolved, component, &match, listings);
    }
    if (!match.empty()) {
      resolved += match;
      continue;
    }
    // A new file is named as given, in capitals; a directory that is not
    // there keeps the spelling typed, which is the one to show.
    resolved += n + 1 < components.size() ? as_typed : component;
    resolving = false;
  }
  return resolved;
}

}  // namespace dayscan
