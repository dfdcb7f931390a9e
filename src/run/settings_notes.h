#pragma once

#include "state/run_state.h"

namespace dayscan {

/// Notes for the settings lines that do not mean what they look like: a
/// `NodeCount` that is not a whole number, and an `IncludeLocal` or
/// `ShowTotals` that is "NO" but for letter case or blanks, so that the
/// sysop sees what the run took them for. The settings mean what they
/// always meant; only the notes are added.
void NoteMisleadingSettings(RunState& run);

}  // namespace dayscan
