#pragma once

#include <string_view>

#include "run/run_state.h"

namespace dayscan {

/// Cuts a caller record of today into the caller entry, adds it to the day
/// totals and has its bulletin line written, unless it is a local logon
/// that the settings leave out. Reads the rest of the record from channel 1.
void ParseCallerRecord(RunState& run, std::string_view header);

}  // namespace dayscan
