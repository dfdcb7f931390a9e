#pragma once

// A shared library loaded while the program runs rather than when it
// starts, for a part that few runs need: its libraries then cost nothing to
// the runs that do not. One implementation per system
// (shared_library_posix.cc, shared_library_win32.cc).

#include <string>

namespace dayscan {

/// A loaded library; `handle` is null when none is.
struct SharedLibrary {
  void* handle = nullptr;
};

/// Loads the library of the given file name, searched for where the system
/// looks for the program's own libraries, with every symbol it needs bound
/// now. False with the system's reason when it cannot be loaded; throws
/// std::bad_alloc when memory is too short to load it, as any allocation.
bool LoadSharedLibrary(const std::string& name, SharedLibrary& library, std::string& reason);

/// The address of the function `name` in the library; null with the reason
/// when it has none of that name.
void* FindLibraryFunction(const SharedLibrary& library, const std::string& name,
                          std::string& reason);

/// Unloads a loaded library; an empty one is left as it is.
void UnloadSharedLibrary(SharedLibrary& library);

}  // namespace dayscan
