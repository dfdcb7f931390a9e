#include "testing/test_child.h"

namespace dayscan {

// This system has no fork, no user to switch to without a password and no
// file size limit for a process: the tests that need them skip here.
bool CanRunInChild(const ChildLimits& limits) {
  return !limits.unprivileged && limits.file_size_limit < 0;
}

ChildResult RunInChild(const ChildLimits&, const std::function<int(std::string& report)>&) {
  return ChildResult{false, -1, "no child processes under limits on this system"};
}

}  // namespace dayscan
