#include "platform/files/access_rights.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <cstddef>

#include <string>
#include <vector>

namespace dayscan {

namespace {

// The old file, read through its own descriptor where it opens, else by a
// name that reaches it through the directory's descriptor without
// following a link: a file this user may not read still has attributes,
// an ACL among them, that anyone may read.
struct OldFile {
  OldFile(int directory_fd, const char* name) {
    fd = openat(directory_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      path = directory_fd == AT_FDCWD
                 ? std::string(name)
                 : "/proc/self/fd/" + std::to_string(directory_fd) + "/" + name;
    }
  }
  ~OldFile() {
    if (fd >= 0)
      close(fd);
  }
  OldFile(const OldFile&) = delete;
  OldFile& operator=(const OldFile&) = delete;

  ssize_t List(char* names, std::size_t size) const {
    return fd >= 0 ? flistxattr(fd, names, size) : llistxattr(path.c_str(), names, size);
  }
  ssize_t Get(const char* name, void* value, std::size_t size) const {
    return fd >= 0 ? fgetxattr(fd, name, value, size) : lgetxattr(path.c_str(), name, value, size);
  }

  int fd = -1;
  std::string path;
};

// Reads into `bytes` what `read` gives, sized by asking first; an attribute
// that grows between the two asks is asked for again. False when there is
// nothing to read or it cannot be read.
template <typename Read>
bool ReadGrowing(std::vector<char>& bytes, Read read) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    ssize_t size = read(nullptr, 0);
    if (size < 0)
      return false;
    bytes.resize(static_cast<std::size_t>(size));
    if (size == 0)
      return true;
    size = read(bytes.data(), bytes.size());
    if (size >= 0) {
      bytes.resize(static_cast<std::size_t>(size));
      return true;
    }
    if (errno != ERANGE)
      return false;
  }
  return false;
}

// The refusals of an attribute that leave the new file with what it can.
// (On Linux EOPNOTSUPP is ENOTSUP.)
bool LeftBehind(int error) {
  return error == EPERM || error == EACCES || error == ENOTSUP || error == ENOSPC ||
         error == E2BIG || error == ERANGE || error == EINVAL;
}

}  // namespace

int KeepAccessRights(int directory_fd, const char* old_name, int new_fd) {
  OldFile old(directory_fd, old_name);
  std::vector<char> names;
  // ENOTSUP: a file system without attributes, where there is nothing to keep.
  if (!ReadGrowing(names, [&old](char* to, std::size_t size) { return old.List(to, size); }))
    return 0;
  std::vector<char> value;
  for (std::size_t at = 0; at < names.size();) {
    const char* name = names.data() + at;
    at += std::char_traits<char>::length(name) + 1;
    if (!ReadGrowing(value,
                     [&old, name](char* to, std::size_t size) { return old.Get(name, to, size); }))
      continue;
    // An attribute this user may not set (a security label, say) or that
    // the new file's file system does not take, or has no room for, stays
    // behind; any other refusal is the file system's failure.
    if (fsetxattr(new_fd, name, value.data(), value.size(), 0) != 0 && !LeftBehind(errno))
      return errno;
  }
  return 0;
}

}  // namespace dayscan
