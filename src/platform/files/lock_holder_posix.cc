#include "platform/files/lock_holder.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace dayscan {

namespace {

// The command name of a process, without its line end; empty when it has
// gone or may not be looked at.
std::string CommandOf(long pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

}  // namespace

std::string LockHolder(FileHandle handle) {
  struct stat info;
  if (fstat(static_cast<int>(handle), &info) != 0)
    return "";
  // Each line is one lock: "1: FLOCK  ADVISORY  WRITE 3432 fe:00:10953560 0
  // EOF", the device's numbers in hexadecimal. A line whose second field
  // is "->" is a process waiting for the lock, not holding it.
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, kind, advisory, access, place;
    long pid = 0;
    if (!(fields >> number >> kind) || kind == "->")
      continue;
    if (!(fields >> advisory >> access >> pid >> place))
      continue;
    unsigned major_number = 0;
    unsigned minor_number = 0;
    unsigned long inode = 0;
    if (std::sscanf(place.c_str(), "%x:%x:%lu", &major_number, &minor_number, &inode) != 3)
      continue;
    if (major_number != major(info.st_dev) || minor_number != minor(info.st_dev) ||
        inode != info.st_ino || pid <= 0)
      continue;
    const std::string command = CommandOf(pid);
    return "process " + std::to_string(pid) + (command.empty() ? "" : " (" + command + ")");
  }
  return "";
}

}  // namespace dayscan
