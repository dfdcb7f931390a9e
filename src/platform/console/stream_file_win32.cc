/*
 * Reads bulletins and writes standard output through Win32 handles, kept in InputFile as integers.
 * OpenInputFile decides ownership and refuses unsuitable devices, ReadInputFile hands out bounded
 * pieces, and CloseInputFile closes only what was opened here. Output takes one of two paths,
 * depending on whether the handle is a console.
 */
#include "platform/console/stream_file.h"

#include <windows.h>

#include <algorithm>

#include "platform/console/terminal.h"
#include "platform/files/native_path.h"
#include "platform/files/system_error_win32.h"

namespace dayscan {

namespace {

bool Fail(DWORD error, std::string& reason) {
  reason = SystemMessage(error);
  return false;
}

HANDLE Handle(const InputFile& file) {
  return reinterpret_cast<HANDLE>(file.handle);
}

// A character device other than the console (NUL, a serial port) is no
// bulletin.
bool Readable(HANDLE handle, std::string& reason) {
  DWORD mode = 0;
  // GetConsoleMode succeeds only on a console handle, which tells the console from other character
  // devices.
  if (GetFileType(handle) == FILE_TYPE_CHAR && !GetConsoleMode(handle, &mode)) {
    reason = "Is a device";
    return false;
  }
  return true;
}

}  // namespace

bool OpenInputFile(const std::string& name, InputFile& file, std::string& reason) {
  file = InputFile{};
  if (name == "-") {
    file.handle = reinterpret_cast<std::intptr_t>(GetStdHandle(STD_INPUT_HANDLE));
    return Readable(Handle(file), reason);
  }
  // A directory fails at this call, as opening one needs FILE_FLAG_BACKUP_SEMANTICS. The share
  // flags let other processes write, rename or delete the file meanwhile.
  HANDLE handle = CreateFileA(NativePath(name).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return Fail(GetLastError(), reason);
  file.handle = reinterpret_cast<std::intptr_t>(handle);
  file.owned = true;
  if (Readable(handle, reason))
    return true;
  CloseInputFile(file);
  return false;
}

// A pipe whose writer has gone has ended.
bool ReadInputFile(InputFile& file, char* data, std::size_t size, std::size_t& got,
                   std::string& reason) {
  DWORD read_now = 0;
  // At most 1 MiB is read per call, which also fits a DWORD: asked for 3 MiB, it returns 1 MiB or
  // less, so a short read is not the end.
  DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20));
  got = 0;
  if (!ReadFile(Handle(file), data, want, &read_now, nullptr)) {
    DWORD error = GetLastError();
    // On a broken pipe `got` is still 0, which callers take as the end.
    return error == ERROR_BROKEN_PIPE ? true : Fail(error, reason);
  }
  got = read_now;
  return true;
}

void CloseInputFile(InputFile& file) {
  if (file.owned)
    CloseHandle(Handle(file));
  file = InputFile{};
}

bool WriteStandardOutput(std::string_view text, std::string& reason) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  // The console takes its text as characters, not bytes.
  if (GetConsoleMode(output, &mode))
    return WriteToTerminal(text);
  while (!text.empty()) {
    DWORD put = 0;
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 20));
    if (!WriteFile(output, text.data(), want, &put, nullptr))
      return Fail(GetLastError(), reason);
    // Advances by what was written, not what was asked, so a partial write resumes at the first
    // unsent byte.
    text.remove_prefix(put);
  }
  return true;
}

// Windows has no signal for a closed pipe: the write fails.
void ReportClosedOutput() {}

}  // namespace dayscan
