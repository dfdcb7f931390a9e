#pragma once

#include <string>

#include "state/run_state.h"

namespace dayscan {

/// Closes the bulletin with its closing section, builds the RIP bulletin,
/// puts both in place and ends the run. Entered after the node loop or from
/// error recovery.
[[noreturn]] void Finish(RunState& run);

/// The RIP step: builds the RIP bulletin when the template has content and
/// puts it in place. Returns a one-line report when it failed, else nothing;
/// the old RIP bulletin then stays.
std::string RipStep(RunState& run);

/// Puts the text bulletin, written to its end, in place of the old one.
/// Returns a one-line report when it failed, else nothing.
std::string PutBulletinInPlace(RunState& run);

}  // namespace dayscan
