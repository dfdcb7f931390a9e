/*
 * Runs the test build with its steps named in the environment, and steers it through files in one
 * directory: a `.held` file is waited for, a `.release` file is written.
 */
#include "testing/test_holds.h"

#include <utility>

#include "testing/test_terminal.h"
#include "testing/test_util.h"

namespace dayscan {

Holds::Holds(const std::string& directory, std::vector<std::string> held)
    : path(directory + "/holds"), steps(std::move(held)) {
  MakeDirectory(path);
  for (const std::string& step : steps)
    names += (names.empty() ? "" : " ") + step;
}

std::string Holds::Program() const {
  return "env DAYSCAN_HOLD_DIR=" + ShellQuote(path) + " DAYSCAN_HOLDS=" + ShellQuote(names) + " " +
         ShellQuote(DAYSCAN_HELD_EXE);
}

bool Holds::WaitHeld(const std::string& step) const {
  return WaitUntil([&] { return FileExists(path + "/" + step + ".held"); }) && LastStep() == step;
}

void Holds::Release(const std::string& step) const {
  WriteFile(path + "/" + step + ".release", "");
}

void Holds::ReleaseAll() const {
  for (const std::string& step : steps)
    Release(step);
}

std::string Holds::LastStep() const {
  std::string reached = ReadFile(path + "/steps.txt");
  if (reached.empty())
    return "(none)";
  // Without its last newline, "a\nb\n" gives "b". For a single line rfind returns npos, and npos +
  // 1 is 0, which keeps the whole text.
  reached.pop_back();
  return reached.substr(reached.rfind('\n') + 1);
}

}  // namespace dayscan
