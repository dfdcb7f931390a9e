#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "state/run_state.h"

namespace dayscan {

/// Hands a listed caller over to the bulletin writer: run control passes
/// `WriteCallerLine`, tests a recorder.
using ListCaller = std::function<void(RunState&)>;

/// Cuts a caller record of today into the caller entry, adds it to the day
/// totals and has its bulletin line written, unless it is a local logon
/// that the settings leave out. Reads the rest of the record from channel 1.
/// False when the log ends inside the record: it is then neither listed nor
/// counted.
bool ParseCallerRecord(RunState& run, std::string_view header, const ListCaller& list_caller);

/// The connect speed read from its fixed place near the end of a header line.
std::string ConnectSpeedOf(std::string_view header);
/// The text of a closing line that holds the minutes on line.
std::string_view MinutesText(std::string_view closing_line);

}  // namespace dayscan
