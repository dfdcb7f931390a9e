#include "platform/files/sys_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/files/access_rights.h"
#include "platform/files/lock_holder.h"
#include "platform/files/native_path.h"
#include "platform/files/path_walk.h"
#include "platform/files/system_calls_posix.h"
#include "platform/files/system_error_posix.h"
#include "platform/support/failure.h"
#include "platform/system/signals.h"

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
    const int fd = OpenAtRetryingSignals(walked.directory, walked.name.c_str(), flags | O_NOFOLLOW);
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

// Creates a new file that only this user may open, exclusively: nothing
// that stood at the name before, nor a link there, is ever opened.
int CreateExclusively(int directory, const std::string& name) {
  return OpenAtRetryingSignals(directory, name.c_str(),
                               O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0600);
}

// Takes the lock of an open file without waiting: 0, or the system error.
int LockNow(int fd) {
  int locked;
  do {
    locked = flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  return locked == 0 ? 0 : errno;
}

// Removes the file open on `fd` from the directory, where it is still the
// one at `name`: the name may hold another run's file by now.
void RemoveIfStillAt(int fd, int directory, const std::string& name) {
  if (StillAt(fd, directory, name))
    unlinkat(directory, name.c_str(), 0);
}

// Names the process that holds the lock where the system tells, so that
// the sysop can look at a run that is stuck.
[[noreturn]] void RaiseInUse(const std::string& shown, const std::string& holder = "") {
  RaiseFailure(kFileInUse, shown + ": in use by another run of dayscan" +
                               (holder.empty() ? "" : ", " + holder));
}

// Closes a file whose lock could not be taken and raises why: in use, with
// the holder named while the file is still open, or the system's error.
[[noreturn]] void RaiseLockFailure(int fd, int error, const std::string& shown) {
  const std::string holder = error == EWOULDBLOCK ? LockHolder(fd) : "";
  close(fd);
  if (error == EWOULDBLOCK)
    RaiseInUse(shown, holder);
  RaiseSystemError(error, shown);
}

// Only what a run of this user leaves at a new file's name is a run's:
// a regular file of this user, with no other name.
bool LeftByARun(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == geteuid();
}

// What stands at a name, as a report says it.
std::string KindOf(const struct stat& info) {
  if (S_ISLNK(info.st_mode))
    return "a symbolic link";
  if (S_ISFIFO(info.st_mode))
    return "a FIFO";
  if (S_ISDIR(info.st_mode))
    return "a directory";
  if (!S_ISREG(info.st_mode))
    return "a special file";
  if (info.st_nlink != 1)
    return "a file with " + std::to_string(info.st_nlink) + " links";
  return "a file";
}

// Removes what stands at the new file's name and is no run's: it was put
// there by someone else, who may hold it open or have given themselves
// access to it. Where the directory does not let this user remove it (a
// sticky one, say), the run refuses it, as it would a file it may not write.
void RemoveWhatIsNoRuns(const Place& place, const std::string& new_name, const struct stat& found) {
  if (!S_ISDIR(found.st_mode) && unlinkat(place.directory, new_name.c_str(), 0) == 0)
    return;
  const int error = S_ISDIR(found.st_mode) ? EISDIR : errno;
  if (error == ENOENT)
    return;
  const std::string shown = place.directory_path + new_name;
  if (error != EPERM && error != EACCES && error != EISDIR)
    RaiseSystemError(error, shown);
  const bool ours = found.st_uid == geteuid();
  RaiseFailure(kAccessRefused, shown + ": " + KindOf(found) + " of user " +
                                   std::to_string(found.st_uid) +
                                   (ours ? "" : ", not dayscan's own") + "; not used");
}

// Removes a file that a run of this user left at the new file's name, once
// its lock is free: the run was killed. The run then creates a new file of
// its own, which nothing opened before can reach. One whose lock is held
// is another run's, in use.
void RemoveLeftOver(const Place& place, const std::string& new_name, const struct stat& found) {
  const std::string shown = place.directory_path + new_name;
  int fd = OpenAtRetryingSignals(place.directory, new_name.c_str(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ELOOP)
      return;  // gone or changed meanwhile: looked at again
    RaiseSystemError(errno, shown);
  }
  struct stat opened;
  if (fstat(fd, &opened) != 0 || opened.st_dev != found.st_dev || opened.st_ino != found.st_ino) {
    close(fd);
    return;
  }
  const int error = LockNow(fd);
  if (error == 0 && StillAt(fd, place.directory, new_name) &&
      unlinkat(place.directory, new_name.c_str(), 0) != 0 && errno != ENOENT) {
    const int refused = errno;
    close(fd);
    RaiseSystemError(refused, shown);
  }
  if (error != 0)
    RaiseLockFailure(fd, error, shown);
  close(fd);
}

// Creates the new file of a bulletin and takes its lock. Whatever stands
// at the name first goes: a run's left-over file once its lock is free, a
// file that is no run's where the directory allows. The file locked must
// still be the one at the name: a run of this user may have taken it over
// meanwhile. Every failure after the file is created removes it.
int OpenLockedNewFile(const Place& place, const std::string& new_name) {
  const std::string shown = place.directory_path + new_name;
  for (int tries = 0; tries < 100; ++tries) {
    int fd = CreateExclusively(place.directory, new_name);
    if (fd >= 0) {
      const int error = LockNow(fd);
      if (error == 0 && StillAt(fd, place.directory, new_name))
        return fd;
      if (error != 0 && error != EWOULDBLOCK)
        RemoveIfStillAt(fd, place.directory, new_name);
      // Locked first by a run of this user, which takes it over.
      if (error != 0)
        RaiseLockFailure(fd, error, shown);
      close(fd);
      continue;
    }
    if (errno != EEXIST)
      RaiseSystemError(errno, shown);
    struct stat found;
    if (fstatat(place.directory, new_name.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT)
        continue;
      RaiseSystemError(errno, shown);
    }
    if (LeftByARun(found))
      RemoveLeftOver(place, new_name, found);
    else
      RemoveWhatIsNoRuns(place, new_name, found);
  }
  RaiseInUse(shown);
}

// The permission bits that a file created here would have: those of the
// user's umask, read by setting it back at once (no other thread of the
// program creates files).
mode_t CreatedFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Gives the new file, complete, what the old one has, just before it takes
// the old one's place: until then only this user may open it. The owner
// and group where this user may give them (EPERM: the file stays this
// user's), then the permission bits, as a change of owner may clear some,
// then the access control lists and other attributes. Without an old file,
// the permissions that a file created at the name would have.
void GiveOldFilesRights(const Replacement& replacement) {
  const int fd = static_cast<int>(replacement.handle);
  const int directory = static_cast<int>(replacement.directory);
  struct stat old;
  const bool exists =
      fstatat(directory, replacement.target_name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT)
    RaiseSystemError(errno, replacement.target);
  const bool judged = exists && replacement.had_old &&
                      static_cast<std::uint64_t>(old.st_dev) == replacement.old_device &&
                      static_cast<std::uint64_t>(old.st_ino) == replacement.old_inode;
  // A file that stands at the name now but was not judged there is nobody's
  // bulletin: its owner would be given the new one.
  if (exists && !judged)
    RaiseFailure(kAccessRefused, replacement.target + ": a file of user " +
                                     std::to_string(old.st_uid) +
                                     " was put at its name while the run wrote; not replaced");
  if (!exists || !S_ISREG(old.st_mode)) {
    if (fchmod(fd, CreatedFileMode()) != 0)
      RaiseSystemError(errno, replacement.path);
    return;
  }
  if (fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM)
    RaiseSystemError(errno, replacement.path);
  if (fchmod(fd, old.st_mode & 07777) != 0)
    RaiseSystemError(errno, replacement.path);
  if (int error = KeepAccessRights(directory, replacement.target_name.c_str(), fd); error != 0)
    RaiseSystemError(error, replacement.path);
}

// Exchanges two names of the directory in one step; false, errno set, where
// the system or its file system cannot, or either name is missing.
bool Exchange(int directory, const char* one, const char* other) {
#ifdef RENAME_EXCHANGE
  return renameat2(directory, one, directory, other, RENAME_EXCHANGE) == 0;
#else
  errno = ENOSYS;
  return false;
#endif
}

// Renames `from` to `to` only where nothing stands at `to`.
bool RenameToFreeName(int directory, const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
  if (renameat2(directory, from, directory, to, RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS)
    return false;
#endif
  struct stat taken;
  return fstatat(directory, to, &taken, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT &&
         renameat(directory, from, directory, to) == 0;
}

// The old file at `name`, a regular one, opened and locked as a new file is,
// for as long as it stands at the new file's name; -1 where it cannot be.
int OpenLockedOldFile(int directory, const std::string& name) {
  int fd =
      OpenAtRetryingSignals(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0)
    fd = OpenAtRetryingSignals(directory, name.c_str(),
                               O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0)
    return -1;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flock(fd, LOCK_EX | LOCK_NB) != 0 ||
      !StillAt(fd, directory, name)) {
    close(fd);
    return -1;
  }
  return fd;
}

void CloseOldFile(Replacement& replacement) {
  if (replacement.old_handle != kNoHandle)
    close(static_cast<int>(replacement.old_handle));
  replacement.old_handle = kNoHandle;
}

// Takes back a new file put in place, while it is still the one at the
// name: the old file exchanged back, or, where there was none, the new one
// moved back to its own name. Left in place when that fails.
void PutBack(Replacement& replacement) {
  const int directory = static_cast<int>(replacement.directory);
  const char* new_name = replacement.new_name.c_str();
  const char* target = replacement.target_name.c_str();
  if (!StillAt(static_cast<int>(replacement.handle), directory, replacement.target_name))
    return;
  const bool back = replacement.old_kept ? Exchange(directory, new_name, target)
                                         : RenameToFreeName(directory, target, new_name);
  if (!back)
    return;
  replacement.placed = Placed::kNo;
  replacement.old_kept = false;
  CloseOldFile(replacement);
}

}  // namespace

OpenFile SystemFiles::Open(const std::string& name, OpenMode mode, const std::string& typed) {
  std::string path = NativePath(name, typed, listings_.get());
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
  return {fd, std::move(path)};
}

std::size_t SystemFiles::Read(const OpenFile& file, char* data, std::size_t size) {
  const ssize_t got = ReadRetryingSignals(static_cast<int>(file.handle), data, size);
  if (got < 0)
    RaiseSystemError(errno, file.shown);
  return static_cast<std::size_t>(got);
}

std::size_t SystemFiles::ReadAt(const OpenFile& file, char* data, std::size_t size,
                                std::int64_t offset) {
  const ssize_t got =
      ReadAtRetryingSignals(static_cast<int>(file.handle), data, size, static_cast<off_t>(offset));
  if (got < 0)
    RaiseSystemError(errno, file.shown);
  return static_cast<std::size_t>(got);
}

void SystemFiles::Write(const OpenFile& file, const char* data, std::size_t size) {
  if (WriteAllRetryingSignals(static_cast<int>(file.handle), data, size) != 0)
    RaiseSystemError(errno, file.shown);
}

std::int64_t SystemFiles::Length(const OpenFile& file) {
  struct stat info;
  if (fstat(static_cast<int>(file.handle), &info) != 0)
    RaiseSystemError(errno, file.shown);
  return info.st_size;
}

void SystemFiles::Close(const OpenFile& file) {
  if (close(static_cast<int>(file.handle)) != 0 && errno != EINTR)
    RaiseSystemError(errno, file.shown);
}

void SystemFiles::Remove(const std::string& name, const std::string& typed) {
  std::string path = NativePath(name, typed, listings_.get());
  WalkedName walked = WalkPath(path, LastLink::kKept);
  const int removed = unlinkat(walked.directory, walked.name.c_str(), 0);
  const int error = errno;
  close(walked.directory);
  if (removed != 0)
    RaiseSystemError(error, path);
}

Replacement SystemFiles::NewFile(const std::string& name, const std::string& typed) {
  Place place = FindPlace(name, typed, listings_.get());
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
    replacement.had_old = exists;
    replacement.old_device = exists ? static_cast<std::uint64_t>(old.st_dev) : 0;
    replacement.old_inode = exists ? static_cast<std::uint64_t>(old.st_ino) : 0;
    replacement.handle = OpenLockedNewFile(place, replacement.new_name);
    // Noted for the signal handlers only once this run holds the file: the
    // one it waited for is another run's.
    try {
      AddPendingFile(replacement.path);
    } catch (...) {
      RemoveIfStillAt(static_cast<int>(replacement.handle), place.directory, replacement.new_name);
      close(static_cast<int>(replacement.handle));
      throw;
    }
  } catch (...) {
    close(place.directory);
    throw;
  }
  return replacement;
}

void SystemFiles::Sync(const OpenFile& file) {
  int result;
  do {
    result = fsync(static_cast<int>(file.handle));
  } while (result != 0 && errno == EINTR);
  // A file system that cannot sync (EINVAL) has nothing to wait for.
  if (result != 0 && errno != EINVAL)
    RaiseSystemError(errno, file.shown);
}

void SystemFiles::Replace(Replacement& replacement) {
  GiveOldFilesRights(replacement);
  const int directory = static_cast<int>(replacement.directory);
  const char* from = replacement.new_name.c_str();
  const char* to = replacement.target_name.c_str();
  // No longer removed by a signal handler from here on: once in place, the
  // new file's name holds the old file, or soon another run's.
  DropPendingFile(replacement.path);
  struct stat old;
  const bool exists = fstatat(directory, to, &old, AT_SYMLINK_NOFOLLOW) == 0;
  const int old_fd = exists ? OpenLockedOldFile(directory, replacement.target_name) : -1;
  if (old_fd >= 0 && Exchange(directory, from, to)) {
    replacement.placed = Placed::kUndoable;
    replacement.old_kept = true;
    replacement.old_handle = old_fd;
    return;
  }
  if (old_fd >= 0)
    close(old_fd);
  // Where the exchange cannot be made, a rename: whatever kept the exchange
  // from being made fails it alike.
  if (renameat(directory, from, directory, to) != 0)
    RaiseSystemError(errno, replacement.target);
  // With no old file, the new one can still be moved back to its own name.
  replacement.placed = exists ? Placed::kForGood : Placed::kUndoable;
}

void SystemFiles::KeepReplaced(Replacement& replacement) {
  const int directory = static_cast<int>(replacement.directory);
  if (replacement.old_kept) {
    // Only the old file goes: the name may hold another by now.
    if (StillAt(static_cast<int>(replacement.old_handle), directory, replacement.new_name))
      unlinkat(directory, replacement.new_name.c_str(), 0);
    replacement.old_kept = false;
  }
  CloseOldFile(replacement);
  replacement.placed = Placed::kForGood;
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

void SystemFiles::Discard(Replacement& replacement) {
  const int directory = static_cast<int>(replacement.directory);
  const int fd = static_cast<int>(replacement.handle);
  if (replacement.placed == Placed::kUndoable && fd >= 0 && directory >= 0)
    PutBack(replacement);
  CloseOldFile(replacement);
  // Only the file this run wrote goes: the name may hold another by now.
  if (replacement.placed == Placed::kNo && fd >= 0 && directory >= 0)
    RemoveIfStillAt(fd, directory, replacement.new_name);
  DropPendingFile(replacement.path);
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

bool SystemFiles::SameFile(const std::string& name, const std::string& other,
                           const std::string& typed) {
  struct stat one;
  struct stat two;
  return IdentityOf(NativePath(name, typed, listings_.get()), &one) &&
         IdentityOf(NativePath(other, typed, listings_.get()), &two) && one.st_dev == two.st_dev &&
         one.st_ino == two.st_ino;
}

SysFileRules SystemFileRules() {
  // Deleting changes the directory, not the file; a rename keeps the name
  // that the path was resolved to.
  return {.deletes_read_only_files = true, .replace_names_as_given = false};
}

}  // namespace dayscan
