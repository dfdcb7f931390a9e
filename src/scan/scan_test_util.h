#pragma once

// Helpers for the scanner's tests: small node logs in a scoped directory
// and a scan that records every caller it hands over.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/support/failure.h"
#include "platform/system/date.h"
#include "scan/log_search.h"
#include "state/records.h"

namespace dayscan {

/// The date of every scan test and its stamp in the header lines.
inline constexpr Date kTestDate{3, 14, 1995};
inline constexpr char kTestStamp[] = "03/14/95";
/// The log directory of the scan tests, below the current directory.
inline constexpr char kTestLogDir[] = "LOGS";

/// A header line of `kTestDate` for `name` calling from `city` at 2400 baud.
std::string TodayHeader(std::string_view name, std::string_view city = "TOWN");
/// The same header line dated the day before.
std::string OtherDayHeader(std::string_view name);
/// A whole record: separator line, header line, one download and a closing
/// line of 4 minutes.
std::string TestRecord(std::string_view header);

/// The lines joined into DOS text, each ending in CR LF.
std::string LogLines(std::initializer_list<std::string_view> lines);
/// The name of node `node`'s log in the test log directory.
std::string TestLogPath(int node);
/// Writes node `node`'s log into the test log directory.
void WriteTestLog(int node, std::string_view content);

/// What a scan of the test log directory gave.
struct ScanOutcome {
  std::vector<CallerEntry> listed;  // as handed over, in order
  DayTotals totals;
  float NodeCounter = 0;
  std::optional<Failure> failure;  // the failure that ended the scan early
  std::string shown_name;          // the caller-name field of the screen
  std::string shown_log;           // the log-name field of the screen
};

/// Runs the node loop over the test log directory on `kTestDate`, the logs
/// searched in `shape`; without `pass_holes`, the holes of a sparse log are
/// read as the NUL bytes they hold.
ScanOutcome ScanTestLogs(std::string_view node_count, std::string_view include_local = "YES",
                         const SearchShape& shape = MachineSearchShape(), bool pass_holes = true);

/// Every field of a caller entry, and every day counter, as one line each,
/// so that a failed comparison names the values that differ.
std::string DescribeCaller(const CallerEntry& caller);
std::string DescribeTotals(const DayTotals& totals);
/// The listed callers' names joined with "|".
std::string ListedNames(const ScanOutcome& outcome);

}  // namespace dayscan
