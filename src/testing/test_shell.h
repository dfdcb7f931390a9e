#pragma once

// For the tests: commands run through a POSIX shell, and a named pipe that
// holds a command back until the test is ready. One implementation per
// system (test_shell_posix.cc, test_shell_win32.cc); where there is no such
// shell, RunCommand says so with status -1 and the tests that need it skip.

#include <string>

namespace dayscan {

struct CommandResult {
  int status = -1;     // exit status, or -1 when it did not exit normally
  std::string output;  // standard output and standard error
};
/// Runs `command` under sh, its standard error with its standard output.
CommandResult RunCommand(const std::string& command);

/// The test process's id, to keep the names of parallel tests apart.
int TestProcessId();

/// Makes a named pipe at `path`.
void MakeFifo(const std::string& path);
/// Writes a line into the named pipe at `path` once a reader waits at its
/// other end, a minute at most.
void WriteLineToFifo(const std::string& path);

}  // namespace dayscan
