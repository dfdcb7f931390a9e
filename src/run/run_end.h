#pragma once

namespace dayscan {

/// Exit statuses: what a scheduler or cron needs to tell the ends apart.
inline constexpr int kStatusComplete = 0;    // a whole bulletin, or the help asked for
inline constexpr int kStatusIncomplete = 1;  // a bulletin missing or left short
inline constexpr int kStatusUsage = 2;       // the command line names no bulletin

/// Thrown to end the run; it unwinds to the run's entry, which closes every
/// file and returns the status.
struct RunEnded {
  int status;
};

[[noreturn]] inline void EndRun(int status) {
  throw RunEnded{status};
}

}  // namespace dayscan
