#include "scan/scan_node_logs.h"

#include <cstdio>

#include "platform/files/files.h"
#include "run/records.h"
#include "scan/log_search.h"
#include "scan/stamp_search.h"
#include "screen/status_screen.h"

namespace dayscan {

std::string LogName(float node_counter) {
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.7g", static_cast<double>(node_counter));
  std::string extension = digits;
  if (extension.size() == 1)
    extension = "00" + extension;
  else if (extension.size() == 2)
    extension = "0" + extension;
  return "ACTIVITY." + extension;
}

std::optional<std::string> FindTodayRecord(RunState& run) {
  run.caller = CallerEntry{};
  const StampSearch today(run.TodayStamp);
  while (SkipPastLineContaining(run.files, 1, kSeparator)) {
    // The line after a separator line is the header line, whatever it holds.
    // A separator line that ends the log opens a record the board has only
    // begun to write.
    if (AtEndOfFile(run.files, 1))
      return std::nullopt;
    std::string_view header = ReadLine(run.files, 1);
    if (IsTodayHeader(header, today))
      return std::string(header);
  }
  return std::nullopt;
}

namespace {

// Reads the open log on channel 1 record by record: each search for a
// record of today begins where the last record ended. The quick search
// only tells the line-by-line one where it may begin reading.
void ScanLog(RunState& run, const ListCaller& list_caller, const SearchShape& shape) {
  std::optional<LogSearch> quick;
  if (!shape.line_by_line)
    quick.emplace(PositionalReader(run.files, 1), FileLength(run.files, 1), run.TodayStamp, shape,
                  DataFinder(run.files, 1));
  for (;;) {
    if (quick)
      MoveReadPosition(run.files, 1, quick->NextReadingPlace(ReadPosition(run.files, 1)));
    std::optional<std::string> header = FindTodayRecord(run);
    if (!header)
      return;
    if (!ParseCallerRecord(run, *header, list_caller)) {
      ++run.summary.callers_on_line;
      return;
    }
  }
}

}  // namespace

void ScanNodeLogs(RunState& run, const ListCaller& list_caller) {
  ScanNodeLogs(run, list_caller, MachineSearchShape());
}

void ScanNodeLogs(RunState& run, const ListCaller& list_caller, const SearchShape& shape) {
  do {
    run.NodeCounter = run.NodeCounter + 1;
    std::string log_name = LogName(run.NodeCounter);
    ShowLogName(run.console, log_name);
    std::string path = run.settings.LogPath + log_name;
    // A missing or empty log is passed over and left for the board, and so
    // is anything at its name that is not a regular file, with a note.
    Probe probe = ProbeFile(run.files, 1, path, NotAFile::kPassOver);
    if (!probe.passed_over.empty())
      run.notes.push_back(probe.passed_over + "; passed over");
    if (probe.length > 0) {
      ScanLog(run, list_caller, shape);
      CloseChannel(run.files, 1);
      ++run.summary.logs_read;
    }
    // From 2^24 on, adding 1 no longer changes a single-precision counter:
    // the loop ends there instead of probing the same log for ever.
  } while (run.NodeCounter < NodeCountValue(run) && run.NodeCounter + 1 > run.NodeCounter);
}

}  // namespace dayscan
