#include "platform/files/sys_file.h"

namespace dayscan {

// The holes of a sparse file are read as the NUL bytes they hold.
std::int64_t SystemFiles::NextData(const OpenFile& file, std::int64_t offset) {
  return FileSystem::NextData(file, offset);
}

}  // namespace dayscan
