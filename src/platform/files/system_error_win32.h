#pragma once

// The system's own words for an error, for the files of this system that
// report one beside sys_file_win32.cc.

#include <string>

namespace dayscan {

/// The system's message for `error` (a GetLastError code), without its
/// final full stop and line end.
std::string SystemMessage(unsigned long error);

}  // namespace dayscan
