#include "platform/system/installed_manual.h"

#include <windows.h>

#include <cstddef>
#include <vector>

namespace dayscan {

namespace {

// The running program's own path; empty when the system does not give it.
std::string ProgramPath() {
  for (DWORD size = MAX_PATH; size <= 32768; size *= 4) {
    std::vector<char> path(size);
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), size);
    if (length == 0)
      return "";
    if (length < size)
      return std::string(path.data(), length);
  }
  return "";
}

bool IsRegularFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string Folder(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? "" : path.substr(0, separator);
}

}  // namespace

std::string InstalledManual() {
  const std::string program_folder = Folder(ProgramPath());
  if (program_folder.empty())
    return "";
  // The .zip holds the programs in bin\ and the texts above it; a program
  // copied beside the texts finds them too.
  for (const std::string& folder : {Folder(program_folder), program_folder}) {
    if (folder.empty())
      continue;
    std::string manual = folder + "\\README.TXT";
    if (IsRegularFile(manual))
      return manual;
  }
  return "";
}

}  // namespace dayscan
