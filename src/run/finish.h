#pragma once

#include <string>

#include "run/run_state.h"

namespace dayscan {

/// Closes the bulletin with its closing section, builds the RIP bulletin and
/// ends the run. Entered after the node loop or from error recovery.
[[noreturn]] void Finish(RunState& run);

/// The RIP step: builds the RIP bulletin when the template has content.
/// Returns a one-line report when it failed, else nothing.
std::string RipStep(RunState& run);

}  // namespace dayscan
