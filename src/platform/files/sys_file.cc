#include "platform/files/sys_file.h"

#include "platform/files/directory_listing.h"
#include "platform/support/failure.h"

namespace dayscan {

std::string NewFileName(const std::string& name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot + 1 == name.size())
    return name.substr(0, dot) + ".$$$";
  return name.substr(0, name.size() - 1) + "$";
}

std::int64_t FileSystem::NextData(const OpenFile&, std::int64_t offset) {
  return offset;
}

void FileSystem::CloseQuietly(const OpenFile& file) {
  try {
    Close(file);
  } catch (const Failure&) {
    // The run is already ending: a close that fails has nothing to add.
  }
}

SystemFiles::SystemFiles() : listings_(MakeDirectoryListings()) {}

SystemFiles::~SystemFiles() = default;

}  // namespace dayscan
