#include "scan/scan_node_logs.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

std::optional<std::string_view> FindTodayRecord(RunState& run) {
  // Every field starts anew, as an entry of its own; the name and the city,
  // set for every record, keep their memory from one record to the next.
  std::string name = std::move(run.caller.CallerName);
  std::string city = std::move(run.caller.City);
  run.caller = CallerEntry{};
  name.clear();
  city.clear();
  run.caller.CallerName = std::move(name);
  run.caller.City = std::move(city);
  const StampSearch today(run.TodayStamp);
  while (SkipPastLineContaining(run.files, kInputChannel, kSeparator)) {
    // The line after a separator line is the header line, whatever it holds.
    // A separator line that ends the log opens a record the board has only
    // begun to write.
    if (AtEndOfFile(run.files, kInputChannel))
      return std::nullopt;
    std::string_view header = ReadLine(run.files, kInputChannel);
    if (IsTodayHeader(header, today))
      return header;
  }
  return std::nullopt;
}

void ScanOpenLog(RunState& run, const ListCaller& list_caller, LogSearch* quick) {
  for (;;) {
    if (quick)
      MoveReadPosition(run.files, kInputChannel,
                       quick->NextReadingPlace(ReadPosition(run.files, kInputChannel),
                                               ReadPositionStartsLine(run.files, kInputChannel)));
    std::optional<std::string_view> header = FindTodayRecord(run);
    if (!header)
      return;
    if (!ParseCallerRecord(run, *header, list_caller)) {
      ++run.summary.callers_on_line;
      return;
    }
  }
}

namespace {

// The quick search of the log open on `channel`, on the threads of `pool`,
// made at the first log that needs them and kept for the logs after it;
// none when the shape asks for the line-by-line search alone.
std::unique_ptr<LogSearch> StartLogSearch(RunState& run, int channel, const SearchShape& shape,
                                          std::optional<SearchPool>& pool) {
  if (shape.line_by_line)
    return nullptr;
  if (!pool)
    pool.emplace(shape.threads);
  return std::make_unique<LogSearch>(PositionalReader(run.files, channel),
                                     FileLength(run.files, channel), run.TodayStamp, shape,
                                     DataFinder(run.files, channel), &*pool);
}

// Whether the node loop goes on past `node_counter`. From 2^24 on, adding 1
// no longer changes a single-precision counter: the loop ends there instead
// of probing the same log for ever.
bool NodeAfter(const RunState& run, float node_counter) {
  return node_counter < NodeCountValue(run) && node_counter + 1 > node_counter;
}

std::string LogPathOf(const RunState& run, float node_counter) {
  return run.settings.LogPath + LogName(node_counter);
}

// The next node's log, opened on its own channel while the one before it
// is read, its pieces searched by the threads that the log before leaves
// idle.
struct LogAhead {
  float node_counter = 0;
  std::int64_t length = 0;
  std::unique_ptr<LogSearch> quick;
};

// Opens the log after the one being read, when it has content. Anything
// else (no log, an empty one, a name passed over, a failure) is left to its
// turn, which meets it as ever, in its place in the run.
std::optional<LogAhead> OpenLogAhead(RunState& run, const SearchShape& shape,
                                     std::optional<SearchPool>& pool) {
  if (shape.line_by_line || !NodeAfter(run, run.NodeCounter))
    return std::nullopt;
  LogAhead ahead;
  ahead.node_counter = run.NodeCounter + 1;
  try {
    const RetryScope once(run.files, RetryPolicy{});
    const Probe probe = ProbeFile(run.files, kNextLogChannel, LogPathOf(run, ahead.node_counter),
                                  NotAFile::kPassOver);
    if (probe.length <= 0)
      return std::nullopt;
    ahead.length = probe.length;
    ahead.quick = StartLogSearch(run, kNextLogChannel, shape, pool);
  } catch (const Failure&) {
    DiscardChannel(run.files, kNextLogChannel);
    return std::nullopt;
  }
  return ahead;
}

}  // namespace

void ScanNodeLogs(RunState& run, const ListCaller& list_caller) {
  ScanNodeLogs(run, list_caller, MachineSearchShape());
}

void ScanNodeLogs(RunState& run, const ListCaller& list_caller, const SearchShape& shape) {
  // The pool outlives every search on it.
  std::optional<SearchPool> pool;
  std::optional<LogAhead> ahead;
  do {
    run.NodeCounter = run.NodeCounter + 1;
    ShowLogName(run.console, LogName(run.NodeCounter));
    std::int64_t length = 0;
    std::unique_ptr<LogSearch> quick;
    if (ahead && ahead->node_counter == run.NodeCounter) {
      MoveChannel(run.files, kNextLogChannel, kInputChannel);
      length = ahead->length;
      quick = std::move(ahead->quick);
    } else {
      // A missing or empty log is passed over and left for the board, and
      // so is anything at its name that is not a regular file, with a note.
      Probe probe =
          ProbeFile(run.files, kInputChannel, LogPathOf(run, run.NodeCounter), NotAFile::kPassOver);
      if (!probe.passed_over.empty())
        run.notes.push_back(probe.passed_over + "; passed over");
      length = probe.length;
      if (length > 0)
        quick = StartLogSearch(run, kInputChannel, shape, pool);
    }
    ahead.reset();
    if (length > 0) {
      ahead = OpenLogAhead(run, shape, pool);
      ScanOpenLog(run, list_caller, quick.get());
      // Its search reads the log until it ends.
      quick.reset();
      CloseChannel(run.files, kInputChannel);
      ++run.summary.logs_read;
    }
  } while (NodeAfter(run, run.NodeCounter));
}

}  // namespace dayscan
