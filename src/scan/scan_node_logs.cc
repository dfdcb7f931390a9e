#include "scan/scan_node_logs.h"

#include <cstdio>
#include <optional>

#include "platform/files/files.h"
#include "scan/log_search.h"
#include "scan/search_pool.h"
#include "scan/stamp_search.h"
#include "screen/status_screen.h"
#include "state/records.h"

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
  while (SkipPastLineContaining(run.files, kInputChannel, kSeparator)) {
    // The line after a separator line is the header line, whatever it holds.
    // A separator line that ends the log opens a record the board has only
    // begun to write.
    if (AtEndOfFile(run.files, kInputChannel))
      return std::nullopt;
    std::string_view header = ReadLine(run.files, kInputChannel);
    if (IsTodayHeader(header, today))
      return std::string(header);
  }
  return std::nullopt;
}

void ScanOpenLog(RunState& run, const ListCaller& list_caller, LogSearch* quick) {
  for (;;) {
    if (quick)
      MoveReadPosition(run.files, kInputChannel,
                       quick->NextReadingPlace(ReadPosition(run.files, kInputChannel),
                                               ReadPositionStartsLine(run.files, kInputChannel)));
    std::optional<std::string> header = FindTodayRecord(run);
    if (!header)
      return;
    if (!ParseCallerRecord(run, *header, list_caller)) {
      ++run.summary.callers_on_line;
      return;
    }
  }
}

namespace {

// The quick search, unless the shape asks for the line-by-line one alone,
// reads the log on channel 1 at given places, apart from the line-by-line
// reading, on the threads of `pool`, made at the first log that needs them
// and kept for the logs after it.
void ScanLog(RunState& run, const ListCaller& list_caller, const SearchShape& shape,
             std::optional<SearchPool>& pool) {
  std::optional<LogSearch> quick;
  if (!shape.line_by_line) {
    if (!pool)
      pool.emplace(shape.threads);
    quick.emplace(PositionalReader(run.files, kInputChannel), FileLength(run.files, kInputChannel),
                  run.TodayStamp, shape, DataFinder(run.files, kInputChannel), &*pool);
  }
  ScanOpenLog(run, list_caller, quick ? &*quick : nullptr);
}

}  // namespace

void ScanNodeLogs(RunState& run, const ListCaller& list_caller) {
  ScanNodeLogs(run, list_caller, MachineSearchShape());
}

void ScanNodeLogs(RunState& run, const ListCaller& list_caller, const SearchShape& shape) {
  std::optional<SearchPool> pool;
  do {
    run.NodeCounter = run.NodeCounter + 1;
    std::string log_name = LogName(run.NodeCounter);
    ShowLogName(run.console, log_name);
    std::string path = run.settings.LogPath + log_name;
    // A missing or empty log is passed over and left for the board, and so
    // is anything at its name that is not a regular file, with a note.
    Probe probe = ProbeFile(run.files, kInputChannel, path, NotAFile::kPassOver);
    if (!probe.passed_over.empty())
      run.notes.push_back(probe.passed_over + "; passed over");
    if (probe.length > 0) {
      ScanLog(run, list_caller, shape, pool);
      CloseChannel(run.files, kInputChannel);
      ++run.summary.logs_read;
    }
    // From 2^24 on, adding 1 no longer changes a single-precision counter:
    // the loop ends there instead of probing the same log for ever.
  } while (run.NodeCounter < NodeCountValue(run) && run.NodeCounter + 1 > run.NodeCounter);
}

}  // namespace dayscan
