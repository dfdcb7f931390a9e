#pragma once

// Node activity logs of a made-up board, for benchmarks, demos and tests:
// records of many days in the board's layout, today's at the end or spread
// among them.

#include <cstdint>
#include <string>

#include "platform/system/date.h"

namespace dayscan {

struct LogShape {
  std::int64_t bytes = 1 << 20;  // the log grows to about this size
  /// Records of `today`, at the end of the log; with `bytes` / 330 of them,
  /// the log holds nothing else.
  std::int64_t today_records = 10;
  /// Today's records stand one after every few records of past days, from
  /// the log's start to its end, instead of at the end.
  bool spread_today = false;
  Date today{3, 14, 1995};
  std::uint32_t seed = 1;
};

/// The text of one node's log.
std::string MakeNodeLog(const LogShape& shape);
/// Writes one node's log to `path`, a piece at a time; false when the file
/// cannot be written.
bool WriteNodeLog(const std::string& path, const LogShape& shape);

}  // namespace dayscan
