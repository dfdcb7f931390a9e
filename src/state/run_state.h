#pragma once

// The run values: every one lives for the whole run and belongs to run
// control, which passes them by reference to each step.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/console/console.h"
#include "platform/files/files.h"
#include "platform/support/text_to_number.h"
#include "platform/system/date.h"
#include "state/records.h"

namespace dayscan {

/// What the run did that the day totals do not say, for the summary line
/// of a run whose output goes to a log.
struct RunSummary {
  /// Node logs read to their end.
  int logs_read = 0;
  /// Records that their log ends inside: callers still on line, left out.
  int callers_on_line = 0;
  /// The text bulletin took the old one's place: the run reached Finish.
  bool bulletin_replaced = false;
  /// The RIP bulletin was built and took the old one's place.
  bool rip_replaced = false;
  /// The exclusion list was there, with content, and was read.
  bool exclusion_list_read = false;
  /// Callers of the day left out because the exclusion list names them.
  int callers_excluded = 0;
};

struct RunState {
  RunState(Console& on, Date date, std::string tail)
      : console(on), run_date(date), command_tail(std::move(tail)) {}

  Console& console;
  Files files;
  /// The system date, read once at the start of the run, or the day that
  /// the command line asks for: the stamp searched for and the bulletin's
  /// dates all come from it.
  Date run_date;
  /// In capitals, as the program works with it.
  std::string command_tail;
  /// As typed, letter case kept, for the messages about it.
  std::string typed_tail;
  /// Why the option that sets the run's day cannot be followed; empty when
  /// there is none or it can.
  std::string refused_day;

  ColourCodeTable colour_codes;
  Settings settings;
  /// The callers that the exclusion list names, as compared (blanks at
  /// either end removed, a to z in capitals), sorted.
  std::vector<std::string> excluded_callers;
  std::string OutputBase;
  std::string BulletinPath;
  std::string RipPath;

  std::string TodayStamp;
  float NodeCounter = 0;
  std::string ScanStarted;
  DayTotals totals;
  CallerEntry caller;
  /// The template of the last caller line written, and the city's code
  /// width it was made for.
  std::string caller_line;
  std::int16_t caller_line_width = 0;
  std::int16_t UsedHours = 0;
  std::int16_t UsedMinutes = 0;

  /// When the file that the current operation waits for was first found in
  /// use by another run or program; unset while it is not waiting.
  std::optional<std::chrono::steady_clock::time_point> in_use_since;
  /// Set when error recovery takes control; a failure then ends the run.
  bool recovery_in_force = false;
  /// Set when error recovery sends the run on to Finish: the failure and
  /// the nodes left out, for the line below the status screen.
  std::string unfinished_cause;
  /// What the scan passed over and why, for the lines below the status
  /// screen at the end.
  std::vector<std::string> notes;

  RunSummary summary;
};

/// The `NodeCount` line read as a number, anew at each call.
inline float NodeCountValue(const RunState& run) {
  return TextToNumber(run.settings.NodeCount);
}

}  // namespace dayscan
