#include "platform/system/shared_library.h"

#include <dlfcn.h>

#include <new>
#include <string_view>

namespace dayscan {

namespace {

// dlerror's text, which it gives once; a failure without one is named.
std::string LoaderError() {
  const char* error = dlerror();
  return error ? error : "unknown error";
}

// Whether the loader failed for want of memory: it words that in texts of
// its own (an mmap refused under a limit) and leaves errno as it was.
bool ShortOfMemory(std::string_view error) {
  return error.find("failed to map segment") != std::string_view::npos ||
         error.find("cannot map zero-fill pages") != std::string_view::npos ||
         error.find("Cannot allocate memory") != std::string_view::npos ||
         error.find("out of memory") != std::string_view::npos;
}

}  // namespace

bool LoadSharedLibrary(const std::string& name, SharedLibrary& library, std::string& reason) {
  // Its symbols stay its own: nothing loaded later binds to them by chance.
  library.handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library.handle) {
    reason = LoaderError();
    if (ShortOfMemory(reason))
      throw std::bad_alloc();
  }
  return library.handle != nullptr;
}

void* FindLibraryFunction(const SharedLibrary& library, const std::string& name,
                          std::string& reason) {
  dlerror();
  void* function = dlsym(library.handle, name.c_str());
  if (!function)
    reason = LoaderError();
  return function;
}

void UnloadSharedLibrary(SharedLibrary& library) {
  if (library.handle)
    dlclose(library.handle);
  library.handle = nullptr;
}

}  // namespace dayscan
