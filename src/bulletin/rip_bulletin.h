#pragma once

#include "state/run_state.h"

namespace dayscan {

inline constexpr char kRipTemplate[] = "DAYSCAN.RIP";
inline constexpr int kRipTemplateChannel = kInputChannel;

/// Writes the RIP bulletin: the template with the whole text bulletin in
/// place of its seventh line. Leaves the template and the RIP bulletin open.
void BuildRipBulletin(RunState& run);

}  // namespace dayscan
