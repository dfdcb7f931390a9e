#include "platform/files/sys_file.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/files/native_path.h"
#include "platform/files/system_error_win32.h"
#include "platform/support/failure.h"
#include "platform/system/signals.h"

namespace dayscan {

std::string SystemMessage(unsigned long error) {
  char text[256];
  DWORD size = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                              error, 0, text, sizeof text, nullptr);
  std::string message(text, size);
  message.erase(message.find_last_not_of(" \r\n.") + 1);
  return message.empty() ? "system error " + std::to_string(error) : message;
}

namespace {

// The board keeps writing, renaming and deleting its logs while they are
// read, so no open locks anybody out.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE ToHandle(FileHandle handle) {
  return reinterpret_cast<HANDLE>(handle);
}

// The one place where a system error becomes a failure code.
int SortSystemError(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_DIRECTORY:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_CANNOT_MAKE:
    case ERROR_DRIVE_LOCKED:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_DELETE_PENDING:
    case ERROR_FILE_READ_ONLY:
    case ERROR_UNABLE_TO_REMOVE_REPLACED: return kAccessRefused;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return kPathNotFound;
    case ERROR_FILE_NOT_FOUND: return kFileNotFound;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE: return kDiskFull;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW: return kBadFileName;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return kOutOfMemory;
    default: return kDeviceIoError;
  }
}

// The reason in the words a sysop uses, the same on every system. This
// system refuses a directory opened as a file as it refuses any access.
std::string PlainReason(DWORD error, const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return "it is a directory";
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_CANNOT_MAKE: return "access denied";
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_READ_ONLY: return "the file is read-only";
    case ERROR_DIRECTORY:
    case ERROR_CURRENT_DIRECTORY: return "it is a directory";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_DRIVE_LOCKED:
    case ERROR_DELETE_PENDING: return "the file is in use";
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return "the directory does not exist";
    case ERROR_INVALID_DRIVE: return "the drive does not exist";
    case ERROR_FILE_NOT_FOUND: return "not found";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE: return "the disk is full";
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW: return "the name is too long";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return "out of memory";
    default: return SystemMessage(error);
  }
}

[[noreturn]] void RaiseSystemError(DWORD error, const std::string& path) {
  RaiseFailure(SortSystemError(error), path + ": " + PlainReason(error, path));
}

[[noreturn]] void RaiseLastError(const std::string& path) {
  RaiseSystemError(GetLastError(), path);
}

HANDLE CreateShared(const std::string& path, DWORD access, DWORD disposition) {
  return CreateFileA(path.c_str(), access, kShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

std::string FullPath(const std::string& path) {
  char full[MAX_PATH];
  DWORD size = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  if (size == 0)
    RaiseLastError(path);
  if (size >= sizeof full)
    RaiseSystemError(ERROR_FILENAME_EXCED_RANGE, path);
  return std::string(full, size);
}

std::string DirectoryOf(const std::string& path) {
  std::size_t separator = path.find_last_of("\\/:");
  return separator == std::string::npos ? "" : path.substr(0, separator + 1);
}

}  // namespace

// The letter case of a name does not matter here: no directory is listed.
OpenFile SystemFiles::Open(const std::string& name, OpenMode mode, const std::string& typed) {
  std::string path = NativePath(name, typed);
  HANDLE handle = INVALID_HANDLE_VALUE;
  switch (mode) {
    case OpenMode::kRead:
      handle = CreateShared(path, GENERIC_READ, OPEN_EXISTING);
      // Only a file on a disk is read: a device or pipe at the name holds no
      // text of the board's.
      if (handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        RaiseFailure(kBadFileMode, path + ": not a regular file");
      }
      if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
        DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
          RaiseFailure(kBadFileMode, path + ": not a regular file");
        SetLastError(ERROR_ACCESS_DENIED);
      }
      break;
    case OpenMode::kWrite:
      // Emptied in place rather than created anew, so that the file keeps
      // its attributes, as emptying does on other systems.
      handle = CreateShared(path, GENERIC_WRITE, OPEN_ALWAYS);
      if (handle != INVALID_HANDLE_VALUE && !SetEndOfFile(handle)) {
        DWORD error = GetLastError();
        CloseHandle(handle);
        RaiseSystemError(error, path);
      }
      break;
  }
  if (handle == INVALID_HANDLE_VALUE)
    RaiseLastError(path);
  return {reinterpret_cast<FileHandle>(handle), std::move(path)};
}

std::size_t SystemFiles::Read(const OpenFile& file, char* data, std::size_t size) {
  DWORD got = 0;
  DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!ReadFile(ToHandle(file.handle), data, want, &got, nullptr)) {
    DWORD error = GetLastError();
    if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE)
      return 0;
    RaiseSystemError(error, file.shown);
  }
  return got;
}

std::size_t SystemFiles::ReadAt(const OpenFile& file, char* data, std::size_t size,
                                std::int64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  DWORD got = 0;
  DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!ReadFile(ToHandle(file.handle), data, want, &got, &at)) {
    DWORD error = GetLastError();
    if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE)
      return 0;
    RaiseSystemError(error, file.shown);
  }
  return got;
}

void SystemFiles::Write(const OpenFile& file, const char* data, std::size_t size) {
  while (size > 0) {
    DWORD put = 0;
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!WriteFile(ToHandle(file.handle), data, want, &put, nullptr))
      RaiseLastError(file.shown);
    if (put == 0)
      RaiseSystemError(ERROR_DISK_FULL, file.shown);
    data += put;
    size -= put;
  }
}

std::int64_t SystemFiles::Length(const OpenFile& file) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(ToHandle(file.handle), &size))
    RaiseLastError(file.shown);
  return size.QuadPart;
}

void SystemFiles::Close(const OpenFile& file) {
  if (!CloseHandle(ToHandle(file.handle)))
    RaiseLastError(file.shown);
}

void SystemFiles::Remove(const std::string& name, const std::string& typed) {
  std::string path = NativePath(name, typed);
  if (!DeleteFileA(path.c_str()))
    RaiseLastError(path);
}

Replacement SystemFiles::NewFile(const std::string& name, const std::string& typed) {
  Replacement replacement;
  replacement.target = NativePath(name, typed);
  const std::string& target = replacement.target;
  // Refused where opening the old file for writing would be: a read-only
  // file or a directory. A reader holding it open refuses nothing here.
  DWORD attributes = GetFileAttributesA(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND)
      RaiseSystemError(error, target);
  } else if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) {
    RaiseSystemError(ERROR_ACCESS_DENIED, target);
  }

  const std::string directory = DirectoryOf(target);
  replacement.target_name = target.substr(directory.size());
  replacement.new_name = NewFileName(replacement.target_name);
  replacement.path = directory + replacement.new_name;
  const std::string& path = replacement.path;
  // Opened without sharing its writing: while this run holds it, another
  // run's open fails, and waits. A new file left by a run that was ended is
  // written over.
  HANDLE handle =
      CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION)
      RaiseFailure(kFileInUse, path + ": in use by another run of dayscan");
    RaiseSystemError(error, path);
  }
  if (!SetEndOfFile(handle)) {
    DWORD error = GetLastError();
    CloseHandle(handle);
    RaiseSystemError(error, path);
  }
  AddPendingFile(path);
  replacement.handle = reinterpret_cast<FileHandle>(handle);
  return replacement;
}

void SystemFiles::Sync(const OpenFile& file) {
  if (!FlushFileBuffers(ToHandle(file.handle)))
    RaiseLastError(file.shown);
}

namespace {

// Whether a reader holds the old file open so that it cannot be replaced.
bool HeldByAnother(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_UNABLE_TO_MOVE_REPLACEMENT || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 ||
         error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

[[noreturn]] void RaiseReplaceError(DWORD error, const std::string& target) {
  if (HeldByAnother(error))
    RaiseFailure(kFileInUse, target + ": in use by another program, not replaced");
  RaiseSystemError(error, target);
}

}  // namespace

void SystemFiles::Replace(Replacement& replacement) {
  // The names stay as given for the reports; the system's replace operation
  // takes whole paths only. The new file is closed first, as the replace
  // requires; the old file is still in place until the replace is done.
  const std::string full_target = FullPath(replacement.target);
  const std::string full_path = FullPath(replacement.path);
  const char* target = full_target.c_str();
  const char* path = full_path.c_str();
  if (replacement.handle != kNoHandle) {
    CloseHandle(ToHandle(replacement.handle));
    replacement.handle = kNoHandle;
  }
  // The system's own replace keeps the old file's attributes and security.
  // A name that does not exist yet is a plain move into place.
  if (GetFileAttributesA(target) != INVALID_FILE_ATTRIBUTES) {
    // A reader that holds the old file without letting it go is found out
    // first: a replace that fails on it may leave a file of its own behind.
    HANDLE old = CreateFileA(target, DELETE, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (old == INVALID_HANDLE_VALUE)
      RaiseReplaceError(GetLastError(), replacement.target);
    CloseHandle(old);
    if (!ReplaceFileA(target, path, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
      RaiseReplaceError(GetLastError(), replacement.target);
  } else if (!MoveFileExA(path, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    RaiseReplaceError(GetLastError(), replacement.target);
  }
  DropPendingFile(replacement.path);
  // The system's replace leaves no old file to put back.
  replacement.placed = Placed::kForGood;
}

void SystemFiles::KeepReplaced(Replacement& replacement) {
  replacement.placed = Placed::kForGood;
}

void SystemFiles::Discard(Replacement& replacement) {
  if (replacement.handle != kNoHandle) {
    CloseHandle(ToHandle(replacement.handle));
    replacement.handle = kNoHandle;
  }
  // A file in place stays there; its own name may hold another run's file.
  if (replacement.placed == Placed::kNo)
    DeleteFileA(replacement.path.c_str());
  DropPendingFile(replacement.path);
}

bool SystemFiles::SameFile(const std::string& name, const std::string& other,
                           const std::string& typed) {
  std::error_code error;
  return std::filesystem::equivalent(NativePath(name, typed), NativePath(other, typed), error) &&
         !error;
}

SysFileRules SystemFileRules() {
  // The read-only attribute guards the file against deletion too; names
  // are matched regardless of case and a replace names the file as given.
  return {.deletes_read_only_files = false, .replace_names_as_given = true};
}

}  // namespace dayscan
