#include "platform/files/sys_file.h"

namespace dayscan {

// The holes of a sparse file are read as the NUL bytes they hold.
std::int64_t SysNextData(FileHandle, std::int64_t offset) {
  return offset;
}

}  // namespace dayscan
