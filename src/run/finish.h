#pragma once

#include "run/run_state.h"

namespace dayscan {

/// Closes the bulletin with its closing section, builds the RIP bulletin and
/// ends the run. Entered after the node loop or from error recovery.
[[noreturn]] void Finish(RunState& run);

/// The RIP step: builds the RIP bulletin when the template has content.
void RipStep(RunState& run);

}  // namespace dayscan
