// The quick record search against the line-by-line one: both scan the same
// fuzzed node logs, and must list the same callers with the same fields,
// keep the same day counters, show the same screen, stop at the same node
// with the same failure, and leave the same files.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_board.h"
#include "platform/console/console.h"
#include "platform/support/failure.h"
#include "platform/system/date.h"
#include "scan/log_search.h"
#include "scan/scan_node_logs.h"
#include "state/records.h"
#include "state/run_state.h"
#include "testing/sys_file_memory.h"

namespace dayscan {
namespace {

constexpr Date kToday{6, 14, 1994};
constexpr int kMostLogs = 3;

// Bytes from 0xF0 on stand for pieces of a log that random bytes seldom
// make: separators, stamps, header and closing lines, line ends, a byte 26,
// NUL, and lines longer than a line is read.
std::string Token(std::uint8_t byte) {
  switch (byte) {
    case 0xF0: return "------------------";
    case 0xF1: return "-----------------";
    case 0xF2: return "06/14/94";
    case 0xF3: return "14:05 ANN [1] - TOWN at 2400 on 06/14/94 14:05:00";
    case 0xF4: return "\r\n";
    case 0xF5: return "14:09 Logged: 4 min, was on";
    case 0xF6: return "[";
    case 0xF7: return "14:05 OLD [1] - TOWN at 9600 on 06/13/94 14:05:00";
    case 0xF8: return std::string(1, '\x1A');
    case 0xF9: return std::string(1, '\0');
    case 0xFA: return std::string(33000, 'x');
    case 0xFB: return "\n";
    case 0xFC: return "09:00 SYSOP [1] - HOME on local 06/14/94 09:00:00";
    case 0xFD: return "14:06 new user added";
    default: return std::string(1, static_cast<char>(byte));
  }
}

struct Board {
  SearchShape quick;
  bool quick_passes_holes = false;
  std::string include_local;
  std::vector<std::string> logs;
};

// The first three bytes shape the search (and whether its runs of NUL
// bytes are holes); the rest are the logs, 0xFE
// between one node's log and the next, 0xFF taking the byte after it as
// it stands.
Board ReadBoard(const std::uint8_t* data, std::size_t size) {
  Board board;
  std::uint8_t shape[3] = {0, 0, 0};
  std::size_t at = 0;
  for (; at < 3 && at < size; ++at)
    shape[at] = data[at];
  board.quick.read_bytes = 64 + 61 * (shape[1] % 16);
  // Pieces that keep from one finding to sixteen are cut short in a small log.
  board.quick.most_findings = 1 + shape[1] / 16;
  // Starting threads costs the most of a run: one input in four gets them,
  // half of those enough that the log's reader leaves the pieces to them.
  board.quick.threads =
      shape[2] % 4 == 3 ? 1 + shape[2] / 4 % 4 + ((shape[2] & 0x10) != 0 ? 8 : 0) : 1;
  board.include_local = shape[2] & 0x80 ? "NO" : "YES";
  board.quick_passes_holes = (shape[2] & 0x40) != 0;
  board.logs.emplace_back();
  for (; at < size; ++at) {
    if (data[at] == 0xFE && board.logs.size() < kMostLogs) {
      board.logs.emplace_back();
    } else if (data[at] == 0xFF && at + 1 < size) {
      board.logs.back() += static_cast<char>(data[++at]);
    } else {
      board.logs.back() += Token(data[at]);
    }
  }
  // Pieces of a few bytes meet every way a line can stand across pieces; a
  // long log gets longer ones, so that a run stays short.
  std::size_t longest = 0;
  for (const std::string& log : board.logs)
    longest = std::max(longest, log.size());
  board.quick.piece_bytes =
      std::max<std::int64_t>(1 + shape[0] % 200, static_cast<std::int64_t>(longest / 256));
  return board;
}

struct Outcome {
  std::vector<std::string> listed;
  DayTotals totals;
  float NodeCounter = 0;
  std::optional<Failure> failure;
  std::string screen;  // every cell: character and colours
  std::vector<bool> logs_left;
};

std::string Describe(const CallerEntry& c) {
  char numbers[128];
  std::snprintf(numbers, sizeof numbers, "|%d|%a|%a|%a|%a|", c.CityCodeWidth,
                static_cast<double>(c.MinutesOn), static_cast<double>(c.MessagesLeft),
                static_cast<double>(c.Uploads), static_cast<double>(c.Downloads));
  return c.CallTime + "|" + c.CallerName + "|" + c.City + "|" + c.ConnectSpeed + numbers +
         c.FlagLetters;
}

std::string LogFile(std::size_t node) {
  char name[32];
  std::snprintf(name, sizeof name, "LOGS/ACTIVITY.%03zu", node);
  return name;
}

// The logs on a board in memory of their own.
void PutLogs(MemoryFileSystem& system, const Board& board) {
  for (std::size_t n = 0; n < board.logs.size(); ++n)
    PutMemoryFile(system, LogFile(n + 1), board.logs[n]);
}

// Where the data of the file open on `handle` goes on at `offset`: every
// run of NUL bytes stands for a hole, as the system would tell of a sparse
// file, so that the holes are as many and as small as NUL bytes can make.
std::int64_t NextNonNul(MemoryFileSystem& system, FileHandle handle, std::int64_t offset) {
  std::shared_ptr<const std::string> text;
  {
    std::lock_guard<std::mutex> hold(system.handles_lock);
    auto open = system.handles.find(handle);
    if (open == system.handles.end())
      return offset;
    text = open->second.data;
  }
  const auto at = static_cast<std::size_t>(offset);
  if (at >= text->size())
    return offset;
  const std::size_t data = text->find_first_not_of('\0', at);
  return static_cast<std::int64_t>(data == std::string::npos ? text->size() : data);
}

// The board in memory, with its runs of NUL bytes for holes.
class HoledMemoryFiles : public MemoryFiles {
 public:
  using MemoryFiles::MemoryFiles;
  std::int64_t NextData(const OpenFile& file, std::int64_t offset) override {
    return NextNonNul(system(), file.handle, offset);
  }
};

Outcome Scan(const Board& board, const SearchShape& shape, bool passes_holes) {
  Outcome outcome;
  MemoryFileSystem system;
  PutLogs(system, board);
  {
    Console console;
    RunState run(console, kToday, "");
    if (passes_holes)
      run.files.system = std::make_shared<HoledMemoryFiles>(system);
    else
      run.files.system = std::make_shared<MemoryFiles>(system);
    run.settings.LogPath = "LOGS\\";
    run.settings.NodeCount = std::to_string(board.logs.size());
    run.settings.IncludeLocal = board.include_local;
    run.TodayStamp = "06/14/94";
    run.ScanStarted = "YES";
    try {
      ScanNodeLogs(
          run, [&outcome](RunState& r) { outcome.listed.push_back(Describe(r.caller)); }, shape);
    } catch (const Failure& failure) {
      outcome.failure = failure;
    }
    outcome.totals = run.totals;
    outcome.NodeCounter = run.NodeCounter;
    outcome.screen.assign(reinterpret_cast<const char*>(console.cells), sizeof console.cells);
  }
  for (std::size_t n = 0; n < board.logs.size(); ++n)
    outcome.logs_left.push_back(system.nodes.count(LogFile(n + 1)) > 0);
  return outcome;
}

}  // namespace
}  // namespace dayscan

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dayscan;
  Board board = ReadBoard(data, size);
  SearchShape plain;
  plain.line_by_line = true;
  // The line-by-line search reads every NUL byte; the quick one may pass
  // over them as holes, and both searches do then.
  Outcome expected = Scan(board, plain, false);
  Outcome found = Scan(board, board.quick, board.quick_passes_holes);
  Check(found.listed == expected.listed, "the same callers, field by field");
  // The same bits, a -0 or a NaN too: the counters must be the same floats.
  Check(
      std::memcmp(&found.totals, &expected.totals,  // NOLINT(bugprone-suspicious-memory-comparison)
                  sizeof found.totals) == 0,
      "the same day counters");
  Check(found.NodeCounter == expected.NodeCounter, "the scan ends at the same node");
  Check(found.failure.has_value() == expected.failure.has_value(), "a failure in both or neither");
  if (found.failure && expected.failure) {
    Check(found.failure->code == expected.failure->code, "the same failure code");
    Check(found.failure->what == expected.failure->what, "the same failure, at the same line");
  }
  Check(found.screen == expected.screen, "the same screen");
  Check(found.logs_left == expected.logs_left, "the same logs left");
  return 0;
}
