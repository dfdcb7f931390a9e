/*
 * Words the commands for a POSIX shell, quoting directories that hold blanks.
 */
#include "example/example_command.h"

namespace dayscan {

std::string ChangeDirectoryCommand(const std::string& directory) {
  return "cd \"" + directory + "\"";
}

const char kExampleCommand[] = "dayscan DISPLAY/TODAY";

}  // namespace dayscan
