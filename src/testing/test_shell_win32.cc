#include "testing/test_shell.h"

#include <windows.h>

namespace dayscan {

// The tests drive tmux and the POSIX shell from the Linux side only; here
// every command reports that it could not run.
CommandResult RunCommand(const std::string&) {
  return CommandResult{-1, "no POSIX shell on this system"};
}

int TestProcessId() {
  return static_cast<int>(GetCurrentProcessId());
}

void MakeFifo(const std::string&) {}

void WriteLineToFifo(const std::string&) {}

}  // namespace dayscan
