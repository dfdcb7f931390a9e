#pragma once

// For the tests: a built program run as a user runs it, with its exit
// status, its output and its errors. The starting of it has one
// implementation per system (test_program_posix.cc, test_program_win32.cc);
// where a system cannot set up what a case asks for, CanRunProgram says so
// and the case is skipped.

#include <string>
#include <vector>

namespace dayscan {

/// Where the program's standard output goes.
enum class OutputTo {
  kFile,        // a file, read back into `output`
  kFullDisk,    // a device where every write fails for want of space
  kClosedPipe,  // a pipe whose reading end is closed
};

struct ProgramSetup {
  OutputTo output = OutputTo::kFile;
  bool unprivileged = false;  // run as user and group 65534
};

struct ProgramResult {
  int status = -1;  // exit status; -1 when it did not run or did not exit
  std::string output;
  std::string errors;
};

/// True when RunProgram can set up `setup` here.
bool CanRunProgram(const ProgramSetup& setup);

/// Runs `program` with `arguments` in the current directory. Its standard
/// input holds a few lines, so that every pause ends at once.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const ProgramSetup& setup = {});

/// The system's half of RunProgram: starts the program with its output and
/// errors going to the files named (output only for OutputTo::kFile) and
/// returns its exit status, -1 when it did not run or did not exit.
int StartAndWait(const std::string& program, const std::vector<std::string>& arguments,
                 const ProgramSetup& setup, const std::string& output_path,
                 const std::string& errors_path);

}  // namespace dayscan
