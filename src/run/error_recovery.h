#pragma once

#include <chrono>
#include <limits>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/support/failure.h"
#include "state/run_state.h"

namespace dayscan {

/// How many times an access the system refuses is attempted in all.
inline constexpr int kRefusedAttempts = 3;
/// How long a file that another run or program holds is waited for, on the
/// clock from the first time it is found in use; it is attempted again
/// every second meanwhile.
inline constexpr std::chrono::seconds kInUseWait{60};
/// The policies' bound for a file in use: none, the wait above bounds it.
inline constexpr int kInUseAttempts = std::numeric_limits<int>::max();

/// The retry policies of the run's stretches. While the run sets up and
/// scans, each refusal is told on the output-path screen and attempted again
/// a second later, within the bound; the bound reached, the refusal goes to
/// error recovery, which ends the run on that screen.
inline constexpr RetryPolicy kRetryTold{.refused_attempts = kRefusedAttempts,
                                        .in_use_attempts = kInUseAttempts,
                                        .told = true};
/// The last file work of a run, after the bulletin is written: the same
/// attempts without the screen; the bound reached, the step reports it.
inline constexpr RetryPolicy kRetryQuietly{.refused_attempts = kRefusedAttempts,
                                           .in_use_attempts = kInUseAttempts,
                                           .told = false};
/// Once recovery is in force: a failure is not recovered from again.
inline constexpr RetryPolicy kRetryNever{};

/// Decides what follows a failure: the end of the run with the output-path
/// screen (code 76) or the failure screen, or the finishing step.
[[noreturn]] void ErrorRecovery(RunState& run, const Failure& failure);

/// Waits between two attempts of an operation that the system refused
/// (code 75) or found in use (code 70), given the attempts made so far: a
/// pause of a second, with the output-path screen while the policy tells
/// refusals; or, for a file in use, a second of the clock with the status
/// box saying that the run waits, and the failure raised again once
/// kInUseWait has passed since it was first found in use.
void WaitToRetry(RunState& run, const Failure& failure, int attempts, const RetryPolicy& policy);

/// The output-path screen with `cause` on its last line.
void ShowOutputPathScreen(RunState& run, std::string_view cause);
/// The output-path screen, then the end of the run; the old bulletins stay.
[[noreturn]] void OutputPathScreen(RunState& run, const Failure& failure);
[[noreturn]] void FailureScreen(RunState& run, const Failure& failure);
/// A failure while recovery is in force: one line on row 12, then the end of
/// the run; the old bulletins stay.
[[noreturn]] void ReportFailure(RunState& run, const Failure& failure);

/// The cause of a failure in a few words: the text it carries, else the
/// name of its code.
std::string CauseOf(const Failure& failure);

/// Writes the one line that names the cause of an end at `row`, column 1,
/// in light grey on black, cut to the width of the screen. The colours are
/// left as they were; the cursor ends at column 1 of the next row.
void ShowCause(Console& console, int row, std::string_view cause);

}  // namespace dayscan
