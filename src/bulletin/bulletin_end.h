#pragma once

#include "state/run_state.h"

namespace dayscan {

/// Splits `MinutesUsed` into `UsedHours` and `UsedMinutes`.
void SplitMinutes(RunState& run);
/// Writes the rule, the legend, the totals box, the footer and the pause code.
void WriteBulletinEnd(RunState& run);

}  // namespace dayscan
