/*
 * Turns a name with backslashes into a path with slashes, and returns it at once if it exists so.
 * Otherwise it is rebuilt component by component, each taken as given if it exists, or else in the
 * spelling of a directory entry that differs only in case.
 */
#include "platform/native_path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace dayscan {

namespace {

bool Exists(const std::string& path) {
  struct stat info;
  // lstat does not follow links, so a link whose target is missing still counts as existing.
  return lstat(path.c_str(), &info) == 0;
}

// The entry of `dir` that equals `component` regardless of letter case.
bool FindIgnoringCase(const std::string& dir, const std::string& component,
                      std::string* found) {
  DIR* listing = opendir(dir.empty() ? "." : dir.c_str());
  if (!listing)
    return false;
  bool matched = false;
  while (dirent* entry = readdir(listing)) {
    if (strcasecmp(entry->d_name, component.c_str()) == 0) {
      *found = entry->d_name;
      matched = true;
      break;
    }
  }
  closedir(listing);
  return matched;
}

}  // namespace

std::string NativePath(const std::string& name) {
  std::string path = name;
  for (char& c : path) {
    if (c == '\\')
      c = '/';
  }
  if (path.empty() || Exists(path))
    return path;

  std::vector<std::string> components;
  std::size_t start = 0;
  // The <= lets a trailing slash yield a last empty component, so "a/" comes back with its slash.
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos)
      slash = path.size();
    components.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }

  std::string resolved;
  bool resolving = true;
  for (std::size_t n = 0; n < components.size(); ++n) {
    const std::string& component = components[n];
    if (n > 0)
      resolved += '/';
    if (component.empty() || component == "." || component == "..") {
      resolved += component;
      continue;
    }
    std::string exact = resolved + component;
    std::string match;
    // With disp/log.txt on disk, "DISP\Log.TXT" first resolves to "disp", then "Log.TXT" is looked
    // for in "disp/" and gives "disp/log.txt".
    if (resolving && !Exists(exact) && FindIgnoringCase(resolved, component, &match)) {
      resolved += match;
      continue;
    }
    resolved += component;
    // Below a component that was not found there is nothing to search, so the rest stays as given.
    resolving = resolving && Exists(exact);
  }
  return resolved;
}

}  // namespace dayscan
