#pragma once

// What dayscan-example tells its user to type, in the shell of the system
// it runs on: one file per system (example_command_posix.cc,
// example_command_win32.cc), picked by CMake.

#include <string>

namespace dayscan {

/// The command that makes `directory` the current one: on Windows with /d,
/// without which cmd changes the directory but not the drive.
std::string ChangeDirectoryCommand(const std::string& directory);

/// The command that runs the program on the example board, from its
/// directory, with the system's separator in the bulletin's path.
extern const char kExampleCommand[];

}  // namespace dayscan
