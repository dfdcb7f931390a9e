#pragma once

// For the tests: the test build of the program (DAYSCAN_HELD_EXE), held at
// the steps a test names (testing/hold_points.h), and the files by which
// it says where it is held and is let go on.

#include <string>
#include <vector>

namespace dayscan {

struct Holds {
  /// The files go in DIRECTORY/holds.
  Holds(const std::string& directory, std::vector<std::string> steps);
  /// The shell words that run the test build with these holds.
  std::string Program() const;
  /// Waits until the run holds at `step`, a minute at most; true when it
  /// does and no step after it has come.
  bool WaitHeld(const std::string& step) const;
  void Release(const std::string& step) const;
  /// Lets the run go on from every step, for a test that has failed.
  void ReleaseAll() const;
  /// The last step the run reached, "(none)" before the first.
  std::string LastStep() const;

  std::string path;
  std::vector<std::string> steps;
  std::string names;  // the steps, separated by spaces
};

}  // namespace dayscan
