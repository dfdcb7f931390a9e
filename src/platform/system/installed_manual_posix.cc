/*
 * Works from the running program's path: cuts "/bin/" and the program's name off its end, joins
 * the manual's place to the prefix left, and returns that only if a regular file is there.
 */
#include "platform/system/installed_manual.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace dayscan {

namespace {

// The running program's own path, as the kernel knows it; empty where the
// system does not tell it (no /proc).
std::string ProgramPath() {
  // readlink cuts a long path without an error, so a result that fills the buffer is read again
  // into a larger one.
  for (std::size_t size = 256; size <= 65536; size *= 4) {
    std::vector<char> path(size);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0)
      return "";
    if (static_cast<std::size_t>(length) < path.size())
      return std::string(path.data(), static_cast<std::size_t>(length));
  }
  return "";
}

bool IsRegularFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::string InstalledManual() {
  const std::string program = ProgramPath();
  const std::string_view bin = "/bin/";
  const std::size_t slash = program.rfind('/');
  // For "/usr/bin/dayscan" slash is 8, and the first 9 - 5 = 4 characters, "/usr", are the prefix;
  // the size test keeps that subtraction from wrapping.
  if (slash == std::string::npos || slash + 1 < bin.size() ||
      program.compare(slash + 1 - bin.size(), bin.size(), bin) != 0)
    return "";
  const std::string manual =
      program.substr(0, slash + 1 - bin.size()) + "/share/doc/dayscan/README.md";
  return IsRegularFile(manual) ? manual : "";
}

}  // namespace dayscan
