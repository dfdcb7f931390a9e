#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/system/date.h"
#include "scan/log_search.h"
#include "scan/parse_caller_record.h"
#include "state/run_state.h"

namespace dayscan {

/// "ACTIVITY." and the node number, padded with zeros to three digits.
std::string LogName(float node_counter);

/// The node loop: scans the logs of node 1 up to `NodeCountValue` and hands
/// every listed caller over to `list_caller`.
void ScanNodeLogs(RunState& run, const ListCaller& list_caller);
/// The same with the logs searched in the given shape; every shape finds
/// the same records.
void ScanNodeLogs(RunState& run, const ListCaller& list_caller, const SearchShape& shape);
/// Reads the open log on channel 1 record by record: each search for a
/// record of today begins where the last record ended. The quick search,
/// when given, only tells the line-by-line one where it may begin reading.
void ScanOpenLog(RunState& run, const ListCaller& list_caller, LogSearch* quick);
/// Reads on in the log on channel 1 to the next header line of today and
/// returns it, a view that lives until the channel's next read; nothing
/// when the log ends first.
std::optional<std::string_view> FindTodayRecord(RunState& run);

}  // namespace dayscan
