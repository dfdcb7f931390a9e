#include "platform/system/shared_library.h"

#include <windows.h>

#include <cstring>
#include <new>

namespace dayscan {

namespace {

// The text of the thread's last error, as Windows words it.
std::string LastErrorText() {
  DWORD code = GetLastError();
  char* text = nullptr;
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string reason = length ? std::string(text, length) : "error " + std::to_string(code);
  LocalFree(text);
  while (!reason.empty() &&
         (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
    reason.pop_back();
  return reason;
}

}  // namespace

bool LoadSharedLibrary(const std::string& name, SharedLibrary& library, std::string& reason) {
  // Only the system's directories and the program's own, never the current
  // directory, which another user may have written.
  library.handle = LoadLibraryExA(
      name.c_str(), nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!library.handle) {
    if (GetLastError() == ERROR_NOT_ENOUGH_MEMORY || GetLastError() == ERROR_OUTOFMEMORY)
      throw std::bad_alloc();
    reason = LastErrorText();
  }
  return library.handle != nullptr;
}

void* FindLibraryFunction(const SharedLibrary& library, const std::string& name,
                          std::string& reason) {
  FARPROC function = GetProcAddress(static_cast<HMODULE>(library.handle), name.c_str());
  if (!function)
    reason = LastErrorText();
  // Copied, not cast: ISO C++ has no cast between a function's address and
  // an object's.
  void* address = nullptr;
  static_assert(sizeof address == sizeof function);
  std::memcpy(&address, &function, sizeof address);
  return address;
}

void UnloadSharedLibrary(SharedLibrary& library) {
  if (library.handle)
    FreeLibrary(static_cast<HMODULE>(library.handle));
  library.handle = nullptr;
}

}  // namespace dayscan
