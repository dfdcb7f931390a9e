/*
 * Reads a file or standard input whole, and replaces a file by way of a temporary one beside it,
 * through Win32 handles. Fail turns a system error code into text and returns false, so that
 * callers can pass its result on. In a replacement, a failed write or close clears `written`,
 * which bars the move and has the temporary file deleted.
 */
#include "platform/whole_file.h"

#include <windows.h>

#include <algorithm>

#include "platform/native_path.h"

namespace dayscan {

namespace {

bool Fail(DWORD error, std::string& reason) {
  char text[256];
  DWORD size = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                              nullptr, error, 0, text, sizeof text, nullptr);
  reason.assign(text, size);
  // "Access is denied.\r\n" becomes "Access is denied". When nothing but these characters is
  // there, npos + 1 wraps to 0 and the whole text goes, which leads to the numeric wording below.
  reason.erase(reason.find_last_not_of(" \r\n.") + 1);
  if (reason.empty())
    reason = "system error " + std::to_string(error);
  return false;
}

// Reads to the end; a pipe whose writer has gone has ended too.
bool ReadAll(HANDLE handle, std::string& content, std::string& reason) {
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) {
      DWORD error = GetLastError();
      return error == ERROR_BROKEN_PIPE ? true : Fail(error, reason);
    }
    if (got == 0)
      return true;
    content.append(buffer, got);
  }
}

}  // namespace

bool ReadWholeFile(const std::string& name, std::string& content, std::string& reason) {
  content.clear();
  if (name == "-")
    return ReadAll(GetStdHandle(STD_INPUT_HANDLE), content, reason);
  HANDLE handle = CreateFileA(NativePath(name).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return Fail(GetLastError(), reason);
  bool read = ReadAll(handle, content, reason);
  CloseHandle(handle);
  return read;
}

bool ReplaceWholeFile(const std::string& name, std::string_view content, std::string& reason) {
  std::string path = NativePath(name);
  std::string temporary = path + ".bbsview-" + std::to_string(GetCurrentProcessId()) + ".tmp";
  HANDLE handle = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return Fail(GetLastError(), reason);
  bool written = true;
  while (written && !content.empty()) {
    DWORD put = 0;
    // WriteFile counts in 32 bits, so the size is capped before the cast: 2,500,000 bytes go out
    // as 1,048,576, 1,048,576 and 402,848.
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 20));
    if (!WriteFile(handle, content.data(), want, &put, nullptr))
      written = Fail(GetLastError(), reason);
    content.remove_prefix(put);
  }
  // The temporary file was opened without sharing, so it has to be closed before it can be moved
  // or deleted.
  if (!CloseHandle(handle) && written)
    written = Fail(GetLastError(), reason);
  if (written && !MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
    written = Fail(GetLastError(), reason);
  if (!written)
    DeleteFileA(temporary.c_str());
  return written;
}

}  // namespace dayscan
