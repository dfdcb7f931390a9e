#include "platform/files/sys_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/files/access_rights.h"
#include "platform/files/native_path.h"
#include "platform/files/path_walk.h"
#include "platform/files/pending_files.h"
#include "platform/files/system_error_posix.h"
#include "platform/support/failure.h"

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
    case EBUSY: return kAccessRefused;
    case ENOENT: return ParentExists(path) ? kFileNotFound : kPathNotFound;
    case ENOTDIR: return kPathNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case ENAMETOOLONG:
    case ELOOP: return kBadFileName;
    case ENOMEM: return kOutOfMemory;
    default: return kDeviceIoError;
  }
}

// The reason in the words a sysop uses, the same on every system.
std::string PlainReason(int error, int code) {
  switch (error) {
    case EACCES:
    case EPERM: return "access denied";
    case EROFS: return "the file system is read-only";
    case EISDIR: return "it is a directory";
    case ETXTBSY:
    case EBUSY: return "the file is in use";
    case ENOENT: return code == kPathNotFound ? "the directory does not exist" : "not found";
    case ENOTDIR: return "the directory does not exist";
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "the disk is full";
    case ENAMETOOLONG: return "the name is too long";
    case ELOOP: return "too many symbolic links";
    case ENOMEM: return "out of memory";
    default: return std::strerror(error);
  }
}

}  // namespace

void RaiseSystemError(int error, const std::string& path) {
  int code = SortSystemError(error, path);
  RaiseFailure(code, path + ": " + PlainReason(error, code));
}

void RaiseDirectoryError(int error, const std::string& shown) {
  int code = error == ENOENT || error == ENOTDIR ? kPathNotFound : SortSystemError(error, shown);
  RaiseFailure(code, shown + ": " + PlainReason(error, code));
}

namespace {

int OpenAtRetryingSignals(int directory, const std::string& name, int flags) {
  int fd;
  do {
    fd = openat(directory, name.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

std::string BaseOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithSlashes(std::string path) {
  for (char& c : path) {
    if (c == '\\')
      c = '/';
  }
  return path;
}

// Where a bulletin is written: its directory, opened, and its name there,
// every trusted link at the name followed.
struct Place {
  int directory = -1;
  std::string directory_path;  // for the reports, "" for the current one
  std::string name;
};

// A file that the letter-case lookup found in place of the name as given
// is written only when it is one the run may trust, as the kernel's rule
// for regular files in sticky directories has it: this user's, root's or
// the directory owner's. Anyone else who may write the directory could
// have put it there, at a spelling the board never reads.
void CheckFoundSpelling(const Place& place, const std::string& given) {
  struct stat file;
  struct stat directory;
  if (place.name == given ||
      fstatat(place.directory, place.name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0 ||
      S_ISLNK(file.st_mode) || fstat(place.directory, &directory) != 0)
    return;
  if (file.st_uid == geteuid() || file.st_uid == 0 || file.st_uid == directory.st_uid)
    return;
  RaiseFailure(kAccessRefused, place.directory_path + place.name + ": a file of user " +
                                   std::to_string(file.st_uid) + " at another spelling than " +
                                   given + ", neither this user's, root's nor its directory's " +
                                   "owner's; not written");
}

Place FindPlace(const std::string& name, const std::string& typed, DirectoryListings* listings) {
  WalkedName walked = WalkPath(NativePath(name, typed, listings), LastLink::kFollowTrusted);
  Place place{walked.directory, walked.directory_path, walked.name};
  // A name that a link gave is the link owner's spelling, not the lookup's.
  if (!walked.through_link) {
    try {
      CheckFoundSpelling(place, BaseOf(WithSlashes(name)));
    } catch (...) {
      close(place.directory);
      throw;
    }
  }
  return place;
}

// Opens the file at `path` that the walk reached, never through a link at
// its name that the walk did not judge: one put there since is judged by
// walking again. Another user's link at the name raises `untrusted`.
int OpenWalked(const std::string& path, int flags, int untrusted) {
  for (int walks = 0; walks < 40; ++walks) {
    WalkedName walked = WalkPath(path, LastLink::kFollowTrusted, untrusted);
    const int fd = OpenAtRetryingSignals(walked.directory, walked.name, flags | O_NOFOLLOW);
    const int error = errno;
    close(walked.directory);
    if (fd >= 0)
      return fd;
    if (error != ELOOP)
      RaiseSystemError(error, path);
  }
  RaiseSystemError(ELOOP, path);
}

// Whether the file open on `fd` is the one at `name` in the directory.
bool StillAt(int fd, int directory, const std::string& name) {
  struct stat open_file;
  struct stat named;
  return fstat(fd, &open_file) == 0 &&
         fstatat(directory, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

// Opens the new file of a bulletin and takes its lock. A file left there by
// a run that was killed is taken over; one that another run holds is in
// use. The file locked must still be the one at the name: a run that held
// it may have put it in place meanwhile.
int OpenLockedNewFile(const Place& place, const std::string& new_name) {
  const std::string shown = place.directory_path + new_name;
  for (int tries = 0; tries < 100; ++tries) {
    int fd = OpenAtRetryingSignals(place.directory, new_name,
                                   O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
      if (errno == ELOOP)
        RaiseFailure(kAccessRefused, shown + ": a symbolic link stands at the new file's name");
      RaiseSystemError(errno, shown);
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
      close(fd);
      RaiseFailure(kAccessRefused, shown + ": not a file of dayscan's own");
    }
    int locked;
    do {
      locked = flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      int error = errno;
      close(fd);
      if (error == EWOULDBLOCK)
        RaiseFailure(kFileInUse, shown + ": in use by another run of dayscan");
      RaiseSystemError(error, shown);
    }
    if (StillAt(fd, place.directory, new_name)) {
      if (ftruncate(fd, 0) != 0 || fcntl(fd, F_SETFL, 0) != 0) {
        int error = errno;
        close(fd);
        RaiseSystemError(error, shown);
      }
      return fd;
    }
    close(fd);
  }
  RaiseFailure(kFileInUse, shown + ": in use by another run of dayscan");
}

}  // namespace

FileHandle SysOpen(const std::string& name, OpenMode mode, const std::string& typed,
                   std::string* shown, DirectoryListings* listings) {
  std::string path = NativePath(name, typed, listings);
  if (shown)
    *shown = path;
  int fd = -1;
  switch (mode) {
    case OpenMode::kRead:
      // Not blocking, so that a FIFO at the name is found out, not waited on.
      // Another user's link at the name is no file of the board's either.
      fd = OpenWalked(path, O_RDONLY | O_NONBLOCK | O_NOCTTY, kBadFileMode);
      break;
    case OpenMode::kWrite:
      fd = OpenWalked(path, O_WRONLY | O_CREAT | O_TRUNC, kPathNotFound);
      break;
  }
  // Only a regular file is read: a directory, FIFO, device or socket at the
  // name holds no text of the board's.
  struct stat info;
  if (fstat(fd, &info) != 0) {
    int error = errno;
    close(fd);
    RaiseSystemError(error, path);
  }
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    RaiseFailure(kBadFileMode, path + ": not a regular file");
  }
  if (mode == OpenMode::kRead && fcntl(fd, F_SETFL, 0) != 0) {
    int error = errno;
    close(fd);
    RaiseSystemError(error, path);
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

void SysDelete(const std::string& name, const std::string& typed, DirectoryListings* listings) {
  std::string path = NativePath(name, typed, listings);
  WalkedName walked = WalkPath(path, LastLink::kKept);
  const int removed = unlinkat(walked.directory, walked.name.c_str(), 0);
  const int error = errno;
  close(walked.directory);
  if (removed != 0)
    RaiseSystemError(error, path);
}

Replacement SysOpenReplacement(const std::string& name, const std::string& typed,
                               DirectoryListings* listings) {
  Place place = FindPlace(name, typed, listings);
  Replacement replacement;
  replacement.directory = place.directory;
  replacement.target_name = place.name;
  replacement.new_name = NewFileName(place.name);
  replacement.target = place.directory_path + place.name;
  replacement.path = place.directory_path + replacement.new_name;
  try {
    // The old file must be a regular one this user could write to, as
    // opening it for writing would require, although it is never opened.
    struct stat old;
    bool exists = fstatat(place.directory, place.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT)
      RaiseSystemError(errno, replacement.target);
    if (exists && S_ISDIR(old.st_mode))
      RaiseSystemError(EISDIR, replacement.target);
    if (exists && !S_ISREG(old.st_mode))
      RaiseFailure(kAccessRefused, replacement.target + ": not a regular file");
    if (exists && faccessat(place.directory, place.name.c_str(), W_OK, AT_EACCESS) != 0)
      RaiseSystemError(errno, replacement.target);
    replacement.handle = OpenLockedNewFile(place, replacement.new_name);
    // Noted for the signal handlers only once this run holds the file: the
    // one it waited for is another run's.
    try {
      AddPending(replacement.path);
    } catch (...) {
      close(static_cast<int>(replacement.handle));
      throw;
    }
    if (exists) {
      // Owner and group where this user may give them, else the new file
      // stays ours; the permission bits after, as a change of owner may
      // clear some of them.
      const int fd = static_cast<int>(replacement.handle);
      [[maybe_unused]] int owner_kept = fchown(fd, old.st_uid, old.st_gid);
      [[maybe_unused]] int mode_kept = fchmod(fd, old.st_mode & 07777);
      KeepAccessRights(place.directory, place.name.c_str(), fd);
    }
  } catch (...) {
    close(place.directory);
    throw;
  }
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

void SysReplace(Replacement& replacement) {
  const int directory = static_cast<int>(replacement.directory);
  // No longer removed by a signal handler from here on: once renamed, the
  // new file's name may soon be another run's.
  DropPending(replacement.path);
  if (renameat(directory, replacement.new_name.c_str(), directory,
               replacement.target_name.c_str()) != 0)
    RaiseSystemError(errno, replacement.target);
  // The new name itself reaches the disk with the directory. A directory
  // opened only as a path (EBADF), or on a file system that cannot sync
  // (EINVAL), has nothing to wait for.
  int synced;
  do {
    synced = fsync(directory);
  } while (synced != 0 && errno == EINTR);
  int error = synced != 0 && errno != EBADF && errno != EINVAL ? errno : 0;
  close(static_cast<int>(replacement.handle));
  close(directory);
  replacement.handle = kNoHandle;
  replacement.directory = kNoHandle;
  if (error != 0)
    RaiseFailure(SortSystemError(error, replacement.target),
                 replacement.target + ": replaced, but its directory could not be synced: " +
                     PlainReason(error, kDeviceIoError));
}

void SysDiscard(Replacement& replacement) {
  const int directory = static_cast<int>(replacement.directory);
  const int fd = static_cast<int>(replacement.handle);
  // Only the file this run wrote goes: the name may hold another by now.
  if (fd >= 0 && directory >= 0 && StillAt(fd, directory, replacement.new_name))
    unlinkat(directory, replacement.new_name.c_str(), 0);
  DropPending(replacement.path);
  if (fd >= 0)
    close(fd);
  if (directory >= 0)
    close(directory);
  replacement.handle = kNoHandle;
  replacement.directory = kNoHandle;
}

namespace {

// The file that `path` leads to as the run would reach it; false where
// the walk or the file fails.
bool IdentityOf(const std::string& path, struct stat* info) {
  try {
    WalkedName walked = WalkPath(path, LastLink::kFollowTrusted);
    const bool found =
        fstatat(walked.directory, walked.name.c_str(), info, AT_SYMLINK_NOFOLLOW) == 0;
    close(walked.directory);
    return found;
  } catch (const Failure&) {
    return false;
  }
}

}  // namespace

bool SysSameFile(const std::string& name, const std::string& other, const std::string& typed,
                 DirectoryListings* listings) {
  struct stat one;
  struct stat two;
  return IdentityOf(NativePath(name, typed, listings), &one) &&
         IdentityOf(NativePath(other, typed, listings), &two) && one.st_dev == two.st_dev &&
         one.st_ino == two.st_ino;
}

void SysRemoveQuietly(const char* path) {
  unlink(path);
}

SysFileRules SystemFileRules() {
  // Deleting changes the directory, not the file; a rename keeps the name
  // that the path was resolved to.
  return {.deletes_read_only_files = true, .replace_names_as_given = false};
}

}  // namespace dayscan
