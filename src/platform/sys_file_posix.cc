#include "platform/sys_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/access_rights.h"
#include "platform/failure.h"
#include "platform/native_path.h"
#include "platform/pending_files.h"

namespace dayscan {

namespace {

bool ParentExists(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return true;
  std::string parent = slash == 0 ? "/" : path.substr(0, slash);
  struct stat info;
  return stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The failure code of a system error: the one place where they are sorted.
int SortSystemError(int error, const std::string& path) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
      return kAccessRefused;
    case ENOENT:
      return ParentExists(path) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case ENAMETOOLONG:
    case ELOOP:
      return kBadFileName;
    case ENOMEM:
      return kOutOfMemory;
    default:
      return kDeviceIoError;
  }
}

// The reason in the words a sysop uses, the same on every system.
std::string PlainReason(int error, int code) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "access denied";
    case EROFS:
      return "the file system is read-only";
    case EISDIR:
      return "it is a directory";
    case ETXTBSY:
    case EBUSY:
      return "the file is in use";
    case ENOENT:
      return code == kPathNotFound ? "the directory does not exist" : "not found";
    case ENOTDIR:
      return "the directory does not exist";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "the disk is full";
    case ENAMETOOLONG:
      return "the name is too long";
    case ELOOP:
      return "too many symbolic links";
    case ENOMEM:
      return "out of memory";
    default:
      return std::strerror(error);
  }
}

[[noreturn]] void RaiseSystemError(int error, const std::string& path) {
  int code = SortSystemError(error, path);
  RaiseFailure(code, path + ": " + PlainReason(error, code));
}

bool IsRefusal(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY;
}

int OpenRetryingSignals(const std::string& path, int flags) {
  int fd;
  do {
    fd = open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The file that `path` names once every symbolic link on the way is
// followed, so that the link itself stays and its file is replaced.
std::string FollowLinks(std::string path) {
  for (int depth = 0; depth < 40; ++depth) {
    char link[PATH_MAX];
    ssize_t size = readlink(path.c_str(), link, sizeof link);
    if (size < 0 || size == static_cast<ssize_t>(sizeof link))
      return path;  // not a link, or missing: the name stands as it is
    std::string to(link, static_cast<std::size_t>(size));
    path = to.front() == '/' ? to : DirectoryOf(path) + to;
  }
  RaiseSystemError(ELOOP, path);
}

}  // namespace

FileHandle SysOpen(const std::string& name, OpenMode mode, const std::string& typed) {
  std::string path = NativePath(name, typed);
  int fd = -1;
  switch (mode) {
    case OpenMode::kRead:
      fd = OpenRetryingSignals(path, O_RDONLY);
      break;
    case OpenMode::kWrite:
      fd = OpenRetryingSignals(path, O_WRONLY | O_CREAT | O_TRUNC);
      break;
    case OpenMode::kBinary:
      fd = OpenRetryingSignals(path, O_RDWR | O_CREAT);
      if (fd < 0 && IsRefusal(errno))
        fd = OpenRetryingSignals(path, O_WRONLY | O_CREAT);
      if (fd < 0 && IsRefusal(errno))
        fd = OpenRetryingSignals(path, O_RDONLY);
      break;
  }
  if (fd < 0)
    RaiseSystemError(errno, path);
  // Opening a directory for reading succeeds on this system; the program
  // treats it as a refused access, as the system it was made for does.
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    RaiseSystemError(EISDIR, path);
  }
  return fd;
}

std::size_t SysRead(FileHandle handle, char* data, std::size_t size, const std::string& name) {
  for (;;) {
    ssize_t got = read(static_cast<int>(handle), data, size);
    if (got >= 0)
      return static_cast<std::size_t>(got);
    if (errno != EINTR)
      RaiseSystemError(errno, name);
  }
}

std::size_t SysReadAt(FileHandle handle, char* data, std::size_t size, std::int64_t offset,
                      const std::string& name) {
  for (;;) {
    ssize_t got = pread(static_cast<int>(handle), data, size, static_cast<off_t>(offset));
    if (got >= 0)
      return static_cast<std::size_t>(got);
    if (errno != EINTR)
      RaiseSystemError(errno, name);
  }
}

void SysWrite(FileHandle handle, const char* data, std::size_t size, const std::string& name) {
  while (size > 0) {
    ssize_t put = write(static_cast<int>(handle), data, size);
    if (put < 0) {
      if (errno == EINTR)
        continue;
      RaiseSystemError(errno, name);
    }
    data += put;
    size -= static_cast<std::size_t>(put);
  }
}

std::int64_t SysLength(FileHandle handle, const std::string& name) {
  struct stat info;
  if (fstat(static_cast<int>(handle), &info) != 0)
    RaiseSystemError(errno, name);
  return info.st_size;
}

void SysClose(FileHandle handle, const std::string& name) {
  if (close(static_cast<int>(handle)) != 0 && errno != EINTR)
    RaiseSystemError(errno, name);
}

void SysCloseQuietly(FileHandle handle) {
  close(static_cast<int>(handle));
}

void SysDelete(const std::string& name, const std::string& typed) {
  std::string path = NativePath(name, typed);
  if (unlink(path.c_str()) != 0)
    RaiseSystemError(errno, path);
}

Replacement SysOpenReplacement(const std::string& name, const std::string& typed) {
  Replacement replacement;
  replacement.target = FollowLinks(NativePath(name, typed));
  const std::string& target = replacement.target;
  // The old file must be one this user could write to, as opening it for
  // writing would require, although it is never opened.
  struct stat old;
  bool exists = stat(target.c_str(), &old) == 0;
  if (!exists && !(errno == ENOENT && ParentExists(target)))
    RaiseSystemError(errno, target);
  if (exists && S_ISDIR(old.st_mode))
    RaiseSystemError(EISDIR, target);
  if (exists && access(target.c_str(), W_OK) != 0)
    RaiseSystemError(errno, target);

  replacement.path = DirectoryOf(target) + kReplacementName;
  const std::string& path = replacement.path;
  AddPending(path);
  // A new file left by a run that was killed is replaced; one that is not
  // a plain file of ours (a link, say) is never written through.
  if (unlink(path.c_str()) != 0 && errno != ENOENT) {
    int error = errno;
    DropPending(path);
    RaiseSystemError(error, path);
  }
  int fd = OpenRetryingSignals(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
  if (fd < 0) {
    int error = errno;
    DropPending(path);
    RaiseSystemError(error, path);
  }
  if (exists) {
    // Owner and group where this user may give them, else the new file
    // stays ours; the permission bits after, as a change of owner may clear
    // some of them.
    [[maybe_unused]] int owner_kept = fchown(fd, old.st_uid, old.st_gid);
    [[maybe_unused]] int mode_kept = fchmod(fd, old.st_mode & 07777);
    KeepAccessRights(AT_FDCWD, target.c_str(), fd);
  }
  replacement.handle = fd;
  return replacement;
}

void SysSync(FileHandle handle, const std::string& name) {
  int result;
  do {
    result = fsync(static_cast<int>(handle));
  } while (result != 0 && errno == EINTR);
  // A file system that cannot sync (EINVAL) has nothing to wait for.
  if (result != 0 && errno != EINVAL)
    RaiseSystemError(errno, name);
}

void SysReplace(const Replacement& replacement) {
  if (rename(replacement.path.c_str(), replacement.target.c_str()) != 0)
    RaiseSystemError(errno, replacement.target);
  DropPending(replacement.path);
  // The new name itself reaches the disk with the directory.
  std::string directory = DirectoryOf(replacement.target);
  int fd = OpenRetryingSignals(directory.empty() ? "." : directory, O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

void SysDiscard(const Replacement& replacement) {
  unlink(replacement.path.c_str());
  DropPending(replacement.path);
}

void SysRemoveQuietly(const char* path) {
  unlink(path);
}

bool SysExists(const std::string& name, const std::string& typed) {
  std::string path = NativePath(name, typed);
  struct stat info;
  if (stat(path.c_str(), &info) == 0)
    return true;
  if (errno == ENOENT && ParentExists(path))
    return false;
  RaiseSystemError(errno, path);
}

SysFileRules SystemFileRules() {
  // Deleting changes the directory, not the file; a rename keeps the name
  // that the path was resolved to.
  return {.deletes_read_only_files = true, .replace_names_as_given = false};
}

}  // namespace dayscan
