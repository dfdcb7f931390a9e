#pragma once

namespace dayscan {

/// Thrown to end the run; it unwinds to the run's entry, which closes every
/// file and returns the status.
struct RunEnded {
  int status;
};

[[noreturn]] inline void EndRun(int status) {
  throw RunEnded{status};
}

}  // namespace dayscan
