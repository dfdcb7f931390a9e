/*
 * Gives each run its own pair of files for output and errors, has StartAndWait fill them, and
 * returns their text with the exit status.
 */
#include "testing/test_program.h"

#include <filesystem>

#include "testing/test_shell.h"
#include "testing/test_util.h"

namespace dayscan {

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const ProgramSetup& setup) {
  // Counts the runs within one test process; the process id in the name keeps parallel test
  // processes apart.
  static int runs = 0;
  // Beside the temporary directories of the tests, not in the current one,
  // which a test may list.
  std::filesystem::path base =
      std::filesystem::temp_directory_path() /
      ("dayscan-program-" + std::to_string(TestProcessId()) + "-" + std::to_string(++runs));
  std::string output_path = base.string() + ".out";
  std::string errors_path = base.string() + ".err";
  ProgramResult result;
  if (!CanRunProgram(setup))
    return result;
  result.status = StartAndWait(program, arguments, setup, output_path, errors_path);
  // Only OutputTo::kFile creates this file; in the other cases the text reads as empty.
  result.output = ReadFile(output_path);
  result.errors = ReadFile(errors_path);
  std::error_code ignored;
  std::filesystem::remove(output_path, ignored);
  std::filesystem::remove(errors_path, ignored);
  return result;
}

}  // namespace dayscan
