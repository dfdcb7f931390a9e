#pragma once

// The system-specific half of the file operations: one implementation per
// system (sys_file_posix.cc, later sys_file_win32.cc). Every function here
// raises a Failure with the code that the system error sorts into.

#include <cstddef>
#include <cstdint>
#include <string>

namespace dayscan {

using FileHandle = std::intptr_t;
constexpr FileHandle kNoHandle = -1;

enum class OpenMode {
  kRead,    // an existing file, from its start
  kWrite,   // created, or emptied when it exists
  kBinary,  // created when missing; read-write, else write-only, else read-only
};

/// Opens the file named in the program's own (DOS) form.
FileHandle SysOpen(const std::string& name, OpenMode mode);
/// Reads up to `size` bytes; 0 at the end of the file.
std::size_t SysRead(FileHandle handle, char* data, std::size_t size);
/// Writes all `size` bytes, or raises with what could be written left in the file.
void SysWrite(FileHandle handle, const char* data, std::size_t size);
std::int64_t SysLength(FileHandle handle);
void SysClose(FileHandle handle);
/// Closes without raising, for ends of the run that are already unwinding.
void SysCloseQuietly(FileHandle handle);
void SysDelete(const std::string& name);
/// True when the file exists; raises 76 when a directory of the path does not.
bool SysExists(const std::string& name);

}  // namespace dayscan
