#pragma once

#include "run/run_state.h"

namespace dayscan {

inline constexpr char kRipTemplate[] = "DAYSCAN.RIP";

/// Writes the RIP bulletin: the template with the whole text bulletin in
/// place of its seventh line.
void BuildRipBulletin(RunState& run);

}  // namespace dayscan
