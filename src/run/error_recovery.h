#pragma once

#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/support/failure.h"
#include "run/run_state.h"

namespace dayscan {

/// How many times an access the system refuses is attempted in all.
inline constexpr int kRefusedAttempts = 3;
/// How many times, a second apart, a file that another run or program holds
/// is attempted in all.
inline constexpr int kInUseAttempts = 60;

/// Decides what follows a failure: the end of the run with the output-path
/// screen (code 76) or the failure screen, or the finishing step.
[[noreturn]] void ErrorRecovery(RunState& run, const Failure& failure);

/// The hook for a refused access (code 75): shows the output-path screen and
/// returns to have the operation attempted again, until the bound is reached
/// and the run ends as for code 76. A file in use (code 70) is waited for,
/// a second at a time, within its own bound.
void RetryRefusedAccess(RunState& run, const Failure& failure, int attempts);
/// The same hook for the last file work of a run, after the bulletin is
/// written: the attempts without the output-path screen, and the failure
/// raised once the bound is reached.
void RetryQuietly(RunState& run, const Failure& failure, int attempts);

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
