#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/system/date.h"
#include "run/run_state.h"
#include "scan/log_search.h"
#include "scan/parse_caller_record.h"

namespace dayscan {

/// The separator line that opens every record holds this.
inline constexpr std::string_view kSeparator = "------------------";

/// "ACTIVITY." and the node number, padded with zeros to three digits.
std::string LogName(float node_counter);

/// The node loop: scans the logs of node 1 up to `NodeCountValue` and hands
/// every listed caller over to `list_caller`.
void ScanNodeLogs(RunState& run, const ListCaller& list_caller);
/// The same with the logs searched in the given shape; every shape finds
/// the same records.
void ScanNodeLogs(RunState& run, const ListCaller& list_caller, const SearchShape& shape);
/// Reads on in the log on channel 1 to the next header line of today and
/// returns it; nothing when the log ends first.
std::optional<std::string> FindTodayRecord(RunState& run);

}  // namespace dayscan
