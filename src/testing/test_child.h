#pragma once

// For the tests: a piece of a test run in a child process under limits that
// the test process itself must not take on. One implementation per system
// (test_child_posix.cc, test_child_win32.cc); where a system cannot apply a
// limit, CanRunInChild says so and the test skips.

#include <functional>
#include <string>

namespace dayscan {

/// How a child process ended, and the text it reported.
struct ChildResult {
  bool exited = false;
  int status = -1;
  std::string report;
  int end_signal = 0;  // the signal that ended it, where one did
};

/// Limits a child process runs under.
struct ChildLimits {
  bool unprivileged = false;      // run as user and group 65534
  long file_size_limit = -1;      // bytes; writes beyond fail (SIGXFSZ ignored)
  bool output_in_report = false;  // what it writes to standard output too
};

/// True when RunInChild can apply `limits` here: switching to an
/// unprivileged user needs root on a POSIX system.
bool CanRunInChild(const ChildLimits& limits);

/// Runs `body` in a forked child under the limits; `body` returns the exit
/// status and fills in its report. The current directory is opened to all
/// first when the child is unprivileged.
ChildResult RunInChild(const ChildLimits& limits,
                       const std::function<int(std::string& report)>& body);

}  // namespace dayscan
