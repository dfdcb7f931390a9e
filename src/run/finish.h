#pragma once

#include <string>

#include "state/run_state.h"

namespace dayscan {

/// Closes the bulletin with its closing section, builds the RIP bulletin,
/// puts both in place and ends the run. Entered after the node loop or from
/// error recovery.
[[noreturn]] void Finish(RunState& run);

/// The RIP step: builds the RIP bulletin when the template has content, to
/// its end, for PutBulletinInPlace. Returns a one-line report when it
/// failed, else nothing; the old RIP bulletin then stays.
std::string RipStep(RunState& run);

/// Puts the text bulletin, written to its end, and the RIP bulletin where
/// the RIP step wrote one, in place of the old ones as a pair, and says so
/// in the summary and the run line. Returns a one-line report when it
/// failed, else nothing.
std::string PutBulletinInPlace(RunState& run);

}  // namespace dayscan
