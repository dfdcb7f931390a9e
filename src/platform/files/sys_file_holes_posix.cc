#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdint>

#include "platform/files/sys_file.h"

namespace dayscan {

std::int64_t SystemFiles::NextData(const OpenFile& file, std::int64_t offset) {
#ifdef SEEK_DATA
  // The handle's own position is put back: a channel may read in order
  // from it. (Only the searches that read at given places ask meanwhile.)
  const int fd = static_cast<int>(file.handle);
  const off_t position = lseek(fd, 0, SEEK_CUR);
  if (position < 0)
    return offset;
  off_t data = lseek(fd, static_cast<off_t>(offset), SEEK_DATA);
  const int error = errno;
  lseek(fd, position, SEEK_SET);
  if (data >= 0)
    return data > offset ? static_cast<std::int64_t>(data) : offset;
  // No data from `offset` on: the rest of the file is a hole.
  struct stat info;
  if (error == ENXIO && fstat(fd, &info) == 0 && info.st_size > offset)
    return static_cast<std::int64_t>(info.st_size);
#else
  (void)file;
#endif
  return offset;
}

}  // namespace dayscan
