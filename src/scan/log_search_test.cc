#include "scan/log_search.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/console/console.h"
#include "platform/files/file_system.h"
#include "platform/files/files.h"
#include "scan/piece_search.h"
#include "scan/scan_node_logs.h"
#include "scan/scan_test_util.h"
#include "state/records.h"
#include "testing/sys_file_memory.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

// Its length is also the shortest one that the byte 26 test tries.
constexpr char kSeparator[] = "------------------";

// Shapes that put piece borders everywhere in a small log, on one thread,
// on three and on nine (where the log's reader leaves the pieces to the
// search threads), beside the shape of this machine; and pieces that keep
// a finding or two, so that they are cut short in a small log.
std::vector<SearchShape> Shapes() {
  std::vector<SearchShape> shapes = {MachineSearchShape()};
  for (std::int64_t piece : {1, 2, 3, 7, 50, 4096}) {
    for (int threads : {1, 3, 9})
      shapes.push_back(SearchShape{.threads = threads, .piece_bytes = piece, .read_bytes = 64});
  }
  // On nine threads the pieces ahead are held back by the findings they
  // keep, not by their count.
  for (std::size_t most : {1, 2}) {
    for (std::int64_t piece : {50, 300, 4096}) {
      for (int threads : {2, 9})
        shapes.push_back(SearchShape{
            .threads = threads, .piece_bytes = piece, .read_bytes = 64, .most_findings = most});
    }
  }
  return shapes;
}

std::string Repeated(const std::string& text, int count) {
  std::string repeated;
  for (int n = 0; n < count; ++n)
    repeated += text;
  return repeated;
}

std::string ShapeName(const SearchShape& shape) {
  return "pieces of " + std::to_string(shape.piece_bytes) + " bytes, " +
         std::to_string(shape.threads) + " threads, " + std::to_string(shape.most_findings) +
         " findings kept";
}

std::string Describe(const ScanOutcome& outcome) {
  std::string text;
  for (const CallerEntry& caller : outcome.listed)
    text += DescribeCaller(caller) + "--\n";
  text += DescribeTotals(outcome.totals);
  text += "NodeCounter=" + std::to_string(outcome.NodeCounter) + "\n";
  if (outcome.failure)
    text +=
        "failure " + std::to_string(outcome.failure->code) + ": " + outcome.failure->what + "\n";
  return text + "screen [" + outcome.shown_name + "] [" + outcome.shown_log + "]\n";
}

// Writes node 2's log beside node 1's, and expects every shape of the
// search to find in them what the line-by-line search finds reading every
// byte, the NUL bytes of holes included (or, where `reference_passes_holes`,
// passing over them as it does in a run).
void ExpectEveryShapeFindsTheSame(const std::vector<SearchShape>& shapes,
                                  std::string_view include_local = "YES",
                                  bool reference_passes_holes = false) {
  WriteTestLog(2, TestRecord(TodayHeader("NEXT")));
  SearchShape line_by_line;
  line_by_line.line_by_line = true;
  const std::string expected =
      Describe(ScanTestLogs("2", include_local, line_by_line, reference_passes_holes));
  for (const SearchShape& shape : shapes) {
    SCOPED_TRACE(shape.line_by_line ? "line by line" : ShapeName(shape));
    EXPECT_EQ(Describe(ScanTestLogs("2", include_local, shape)), expected);
  }
}

// Every shape of the search finds what the line-by-line search finds.
TEST(LogSearch, FindsWhatTheLineByLineSearchFinds) {
  const std::string long_line(kLongestLine + 1, 'x');
  const std::string longest_line(kLongestLine, 'x');
  // Two of them are longer than a run of separator lines is counted back.
  const std::string long_separator(kLongestCountedRun / 2, '-');
  struct Case {
    const char* what;
    std::string log;
    std::string_view include_local = "YES";
  } cases[] = {
      {"two records of today among others",
       TestRecord(OtherDayHeader("OLD")) + TestRecord(TodayHeader("ANN")) +
           TestRecord(OtherDayHeader("OLD")) + TestRecord(TodayHeader("BOB"))},
      {"three separator lines, then a header line of today",
       LogLines(
           {kSeparator, kSeparator, kSeparator, TodayHeader("ANN"), "14:09 Logged: 4 min, w"})},
      {"two separator lines, then a header line of today",
       LogLines({kSeparator, kSeparator, TodayHeader("HIDDEN"), "14:09 Logged: 4 min, w"}) +
           TestRecord(TodayHeader("ANN"))},
      {"a separator line of today taken as the header line",
       LogLines({kSeparator, std::string(kSeparator) + " 14:05 SEP [1] - T at 2400 on 03/14/95",
                 TodayHeader("AFTER"), "14:09 Logged: 4 min, w"}) +
           TestRecord(TodayHeader("ANN"))},
      {"the stamp outside header lines",
       LogLines({TodayHeader("EARLY"), "03/14/95 [", "14:09 Logged: 4 min, w", kSeparator,
                 "no bracket 03/14/95", TodayHeader("LOOSE")}) +
           TestRecord(TodayHeader("ANN"))},
      {"a record of today without its closing line runs into the next",
       LogLines({kSeparator, TodayHeader("ANN"), "14:06 A.ZIP downloaded"}) +
           TestRecord(TodayHeader("BOB"))},
      {"a left-out local logon, then separator lines in its record",
       LogLines({kSeparator, "09:00 SYSOP [1] - HOME on local 03/14/95 09:00:00", kSeparator,
                 TodayHeader("ANN"), "14:09 Logged: 4 min, w"}),
       "NO"},
      {"the log ends inside a record of today",
       TestRecord(TodayHeader("ANN")) + LogLines({kSeparator, TodayHeader("BOB"), "14:06 x"})},
      {"the log ends on a separator line", TestRecord(TodayHeader("ANN")) + kSeparator},
      {"the log ends on a header line without a line end",
       TestRecord(TodayHeader("ANN")) + LogLines({kSeparator}) + TodayHeader("BOB")},
      {"a byte 26 inside a separator line", TestRecord(TodayHeader("ANN")) +
                                                "---------\x1A---------\r\n" +
                                                TestRecord(TodayHeader("B"))},
      {"a byte 26 inside a header line of today",
       LogLines({kSeparator}) + "14:05 ANN [1] - TOWN at 2400 on 03/14/95\x1A" + " 14:05:00\r\n"},
      {"NUL bytes in the lines",
       TestRecord(std::string("14:05 A\0N [1] - TOWN at 2400 on 03/14/95 14:05:00", 48)) +
           std::string("\0\0---", 5) + TestRecord(TodayHeader("BOB"))},
      {"a header line too long to read",
       LogLines({kSeparator, long_line}) + TestRecord(TodayHeader("B"))},
      {"a header line of the longest length read",
       LogLines({kSeparator, longest_line}) + TestRecord(TodayHeader("ANN"))},
      {"a long line outside a record", LogLines({long_line}) + TestRecord(TodayHeader("ANN"))},
      {"a long separator line", LogLines({std::string(3 * kLongestLine, '-'), TodayHeader("ANN"),
                                          "14:09 Logged: 4 min, w"})},
      {"a malformed record of today",
       TestRecord(TodayHeader("ANN")) + LogLines({kSeparator, "14:05 JOHN [1] - TOWN 03/14/95"})},
      {"a closing line holding a separator, then one separator line",
       LogLines({kSeparator, TodayHeader("ANN"), "14:09 Logged: 4 min, was on ------------------",
                 kSeparator, TodayHeader("BOB"), "14:10 Logged: 1 min, w"})},
      {"a closing line holding a separator, then two separator lines",
       LogLines({kSeparator, TodayHeader("ANN"), "14:09 Logged: 4 min, was on ------------------",
                 kSeparator, kSeparator, TodayHeader("HIDDEN"), "14:10 Logged: 1 min, w"}) +
           TestRecord(TodayHeader("BOB"))},
      {"a run of separator lines too long to count, odd in number",
       LogLines({long_separator, long_separator, long_separator, TodayHeader("ANN"),
                 "14:09 Logged: 4 min, w"}) +
           TestRecord(TodayHeader("BOB"))},
      {"a run of separator lines too long to count, even in number",
       LogLines({TodayHeader("EARLY"), long_separator, long_separator, long_separator,
                 long_separator, TodayHeader("HIDDEN"), "14:09 Logged: 4 min, w"}) +
           TestRecord(TodayHeader("BOB"))},
      {"the stamp twice in a header line",
       TestRecord(TodayHeader("ANN 03/14/95")) + TestRecord(TodayHeader("BOB"))},
      {"a header line of today too long to read",
       LogLines({kSeparator, TodayHeader("ANN") + long_line}) + TestRecord(TodayHeader("BOB"))},
      {"a header line one byte too long, in LF alone",
       LogLines({kSeparator}) + long_line + "\n" + TestRecord(TodayHeader("BOB"))},
      {"a header line of the longest length read, in LF alone",
       LogLines({kSeparator}) + longest_line + "\n" + TestRecord(TodayHeader("BOB"))},
      // Every line a separator line holding today's stamp: every line is
      // one to judge, more than a piece keeps.
      {"dense stamp lines",
       Repeated(std::string(kSeparator) + "[03/14/95\r\n", 400) + TestRecord(TodayHeader("ANN"))},
      {"dense stamp lines among records",
       TestRecord(TodayHeader("ANN")) + Repeated(std::string(kSeparator) + "[03/14/95 x\r\n", 101) +
           TestRecord(TodayHeader("BOB")) +
           Repeated(std::string(kSeparator) + "[03/14/95\r\n", 60) +
           TestRecord(OtherDayHeader("OLD")) + TestRecord(TodayHeader("CID"))},
      {"dense header lines of today", Repeated(TestRecord(TodayHeader("ANN")), 30) +
                                          LogLines({kSeparator, kSeparator}) +
                                          Repeated(TestRecord(TodayHeader("BOB")), 30)},
      {"lines that end in LF alone",
       std::string(kSeparator) + "\n" + TodayHeader("ANN") + "\n14:09 Logged: 4 min, was\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    WriteTestLog(1, c.log);
    ExpectEveryShapeFindsTheSame(Shapes(), c.include_local);
  }
}

// Writes node `node`'s log of `parts`: each text followed by a hole of that
// many bytes, which the file system need not store.
void WriteSparseLog(int node, const std::vector<std::pair<std::string, std::uintmax_t>>& parts) {
  WriteTestLog(node, "");
  for (const auto& [text, hole] : parts) {
    {
      std::ofstream log(TestLogPath(node), std::ios::binary | std::ios::app);
      log << text;
    }
    std::filesystem::resize_file(TestLogPath(node),
                                 std::filesystem::file_size(TestLogPath(node)) + hole);
  }
}

// `text` and a line of 'x' after it that ends it `length` bytes after its start.
std::string FilledTo(const std::string& text, std::size_t length) {
  return text + std::string(length - text.size() - 2, 'x') + "\r\n";
}

// A log whose separator line ends right at a piece's border (of 4096 and
// of 65536 bytes), where a hole begins: the line right after it begins at
// the hole's start and runs on into the header line after the hole, too
// long to read, and a failure there. The piece the hole begins in holds the
// beginning of a line, and is searched.
std::vector<std::pair<std::string, std::uintmax_t>> HoleAtABorderInAHeaderLine(
    std::uintmax_t hole) {
  const std::string separator_line = std::string(kSeparator) + "\r\n";
  return {{FilledTo(TestRecord(TodayHeader("ANN")), 65536 - separator_line.size()) + separator_line,
           hole},
          {" 14:05 CUT [1] - TOWN at 2400 on 03/14/95 14:05:00\r\n14:09 Logged: 4 min, w\r\n" +
               TestRecord(TodayHeader("BOB")),
           0}};
}

// A sparse log is searched as if its holes were read: the line-by-line
// search and the quick one, past the holes, find what the line-by-line
// search finds reading every NUL byte. Holes longer than a line is read
// and than a piece, inside every kind of line.
TEST(LogSearch, HolesAsTheNulBytesTheyHold) {
  constexpr std::uintmax_t kHole = 3 << 20;
  const std::string logged = "14:09 Logged: 4 min, w\r\n";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::uintmax_t>> parts;
  } cases[] = {
      {"a hole before the first record",
       {{"", kHole}, {TestRecord(TodayHeader("ANN")) + TestRecord(TodayHeader("BOB")), 0}}},
      {"a hole between records",
       {{TestRecord(TodayHeader("ANN")), kHole}, {TestRecord(TodayHeader("BOB")), 0}}},
      {"a hole inside a separator line",
       {{TestRecord(TodayHeader("ANN")) + "---------", kHole},
        {"---------\r\n" + TodayHeader("HIDDEN") + "\r\n" + logged + TestRecord(TodayHeader("BOB")),
         0}}},
      {"a hole at the end of a line holding a separator",
       {{"x", kHole},
        {std::string(kSeparator) + "\r\n" + TodayHeader("ANN") + "\r\n" + logged, 0}}},
      {"a hole inside a header line of today",
       {{TestRecord(TodayHeader("ANN")) + LogLines({kSeparator}) + "14:05 CUT [1] - TOWN", kHole},
        {" at 2400 on 03/14/95 14:05:00\r\n" + logged + TestRecord(TodayHeader("BOB")), 0}}},
      {"a hole where the header line begins",
       {{LogLines({kSeparator}), kHole}, {TodayHeader("ANN") + "\r\n" + logged, 0}}},
      {"a hole inside the stamp",
       {{LogLines({kSeparator}) + "14:05 ANN [1] - TOWN at 2400 on 03/1", kHole},
        {"4/95 14:05:00\r\n" + logged + TestRecord(TodayHeader("BOB")), 0}}},
      {"a hole inside an activity line of today",
       {{LogLines({kSeparator, TodayHeader("ANN")}) + "14:06 ", kHole},
        {"A.ZIP downloaded\r\n" + logged + TestRecord(TodayHeader("BOB")), 0}}},
      {"two holes in one line",
       {{TestRecord(TodayHeader("ANN")) + "x", kHole},
        {"y", kHole},
        {"\r\n" + TestRecord(TodayHeader("BOB")), 0}}},
      {"a line end right after a hole",
       {{"x", kHole},
        {"\n" + std::string(kSeparator) + "\n" + TodayHeader("ANN") + "\n" + logged, 0}}},
      {"a line end right after a hole in a separator line",
       {{TestRecord(TodayHeader("ANN")) + kSeparator, kHole},
        {"\n" + TodayHeader("BOB") + "\n" + logged, 0}}},
      {"a hole in a line before a malformed record, whose line is counted",
       {{TestRecord(TodayHeader("ANN")) + "x", kHole},
        {"\r\n" + LogLines({kSeparator, "14:05 JOHN [1] - TOWN 03/14/95"}), 0}}},
      {"a hole at the end of the log", {{TestRecord(TodayHeader("ANN")), kHole}}},
      {"a hole after a separator line at the end of the log",
       {{TestRecord(TodayHeader("ANN")) + LogLines({kSeparator}), kHole}}},
      {"a hole from a piece's border, in a header line", HoleAtABorderInAHeaderLine(kHole)},
  };
  std::vector<SearchShape> shapes = {MachineSearchShape(), SearchShape{.line_by_line = true}};
  for (std::int64_t piece : {4096, 1 << 16})
    shapes.push_back(
        SearchShape{.threads = 3, .piece_bytes = piece, .read_bytes = 4096, .most_findings = 2});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    WriteSparseLog(1, c.parts);
    ExpectEveryShapeFindsTheSame(shapes);
  }
}

// Holes over a million pieces each are passed over as a whole, and what
// stands between them is found as the line-by-line search finds it passing
// over the holes, as the table above checks it on holes it can read.
// Whether the system tells where a sparse file's data goes on past a hole:
// where it does not (Windows), a hole is read as its NUL bytes, and holes of
// gigabytes are no test but a long read.
bool SystemTellsOfHoles() {
  WriteSparseLog(9, {{"", std::uintmax_t{1} << 20}, {"x", 0}});
  SystemFiles system;
  const OpenFile log = system.Open(TestLogPath(9), OpenMode::kRead, "");
  const bool told = system.NextData(log, 0) > 0;
  system.Close(log);
  std::filesystem::remove(TestLogPath(9));
  return told;
}

TEST(LogSearch, HolesOverManyPieces) {
  constexpr std::uintmax_t kHole = std::uintmax_t{4} << 30;
  {
    ScopedTempDir probe;
    if (!SystemTellsOfHoles())
      GTEST_SKIP() << "the system does not tell where a sparse file's data goes on";
  }
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::uintmax_t>> parts;
  } cases[] = {
      {"records before and after a hole, one of today right after it",
       {{TestRecord(TodayHeader("ANN")) + TestRecord(OtherDayHeader("OLD")), kHole},
        {TestRecord(TodayHeader("BOB")) + TestRecord(OtherDayHeader("OLD")) +
             TestRecord(TodayHeader("CID")),
         0}}},
      {"holes one after another and at the end",
       {{TestRecord(TodayHeader("ANN")), kHole},
        {TestRecord(OtherDayHeader("OLD")), kHole},
        {TestRecord(TodayHeader("BOB")), kHole}}},
      {"a hole inside a header line of today",
       {{TestRecord(TodayHeader("ANN")) + LogLines({kSeparator}) + "14:05 CUT [1] - TOWN", kHole},
        {" at 2400 on 03/14/95 14:05:00\r\n" + TestRecord(TodayHeader("BOB")), 0}}},
      {"a hole from a piece's border, in a header line", HoleAtABorderInAHeaderLine(kHole)},
  };
  std::vector<SearchShape> shapes = {MachineSearchShape()};
  for (std::int64_t piece : {4096, 1 << 16}) {
    for (int threads : {1, 3})
      shapes.push_back(SearchShape{.threads = threads, .piece_bytes = piece, .read_bytes = 4096});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    WriteSparseLog(1, c.parts);
    ExpectEveryShapeFindsTheSame(shapes, "YES", true);
  }
}

// Found by fuzz_record_search: where the search's reading of a separator
// line ended right at its line end, and a byte 26 stood where the next line
// would begin, the search looked for that line in no data at all. Separator
// lines of every length put that line end at every place of a read.
TEST(LogSearch, ByteTwentySixWhereTheLineAfterASeparatorLineWouldBegin) {
  for (std::size_t length = std::strlen(kSeparator); length < 200; ++length) {
    SCOPED_TRACE(length);
    ScopedTempDir dir;
    WriteTestLog(1, TestRecord(TodayHeader("ANN")) + std::string(length, '-') + "\r\n\x1A");
    SearchShape line_by_line;
    line_by_line.line_by_line = true;
    const std::string expected = Describe(ScanTestLogs("1", "YES", line_by_line));
    for (std::int64_t piece : {1, 6, 4096})
      EXPECT_EQ(Describe(ScanTestLogs(
                    "1", "YES", SearchShape{.threads = 1, .piece_bytes = piece, .read_bytes = 64})),
                expected);
  }
}

// Where the line-by-line reading is sent, when the log has changed since its
// length was taken: it must not pass over what the board has written since.
TEST(LogSearch, LogThatChangedSinceItsLengthWasTaken) {
  const std::string record = TestRecord(OtherDayHeader("OLD"));
  const std::int64_t log_length = static_cast<std::int64_t>(3 * record.size());
  struct Case {
    const char* what;
    std::int64_t length;  // as taken when the search began
    std::int64_t place;   // where the reading is sent
  } cases[] = {
      {"as long as it was", log_length, log_length},
      {"grown by a record", 2 * static_cast<std::int64_t>(record.size()),
       2 * static_cast<std::int64_t>(record.size())},
      {"grown inside a line", 2 * static_cast<std::int64_t>(record.size()) + 5,
       2 * static_cast<std::int64_t>(record.size())},
      {"cut short", log_length + 1000, log_length},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    WriteFile("LOG", record + record + record);
    Files files;
    OpenForReading(files, 1, "LOG");
    for (std::int64_t piece : {1, 20, 4096}) {
      LogSearch search(PositionalReader(files, 1), c.length, kTestStamp,
                       SearchShape{.threads = 2, .piece_bytes = piece, .read_bytes = 64});
      EXPECT_EQ(search.NextReadingPlace(0), c.place) << "pieces of " << piece;
    }
  }
}

// Another file system, with what Read and ReadAt give counted, in bytes.
class CountingReads : public ProxyFiles {
 public:
  using ProxyFiles::ProxyFiles;
  std::size_t Read(const OpenFile& file, char* data, std::size_t size) override {
    return Counted(ProxyFiles::Read(file, data, size));
  }
  std::size_t ReadAt(const OpenFile& file, char* data, std::size_t size,
                     std::int64_t offset) override {
    return Counted(ProxyFiles::ReadAt(file, data, size, offset));
  }
  std::int64_t bytes = 0;

 private:
  std::size_t Counted(std::size_t got) {
    bytes += static_cast<std::int64_t>(got);
    return got;
  }
};

// The quick search skips: of a 64 MiB log whose records of today stand at
// its end, the line-by-line reading reads at most a thousandth (67,108 bytes),
// and lists every record of today. The quick search reads the log through a
// channel of its own, so that only the line-by-line reading is counted; a
// search that never skipped would read all 64 MiB there.
TEST(LogSearch, LineByLineReadingSkipsToTheRecordsOfTodayAtTheEnd) {
  constexpr std::int64_t kLogBytes = std::int64_t{64} << 20;
  const std::string old_record = TestRecord(OtherDayHeader("OLD"));
  const std::string today = TestRecord(TodayHeader("ANN")) + TestRecord(TodayHeader("BOB")) +
                            TestRecord(OtherDayHeader("OLD")) + TestRecord(TodayHeader("CID"));
  std::string log;
  log.reserve(static_cast<std::size_t>(kLogBytes));
  while (static_cast<std::int64_t>(log.size() + old_record.size() + today.size()) <= kLogBytes)
    log += old_record;
  log += today;
  MemoryFileSystem board;
  PutMemoryFile(board, TestLogPath(1), log);
  log = {};
  const std::string log_name = std::string(kTestLogDir) + "\\ACTIVITY.001";

  Files quick_files;
  quick_files.system = std::make_shared<MemoryFiles>(board);
  OpenForReading(quick_files, 1, log_name);
  for (int threads : {1, MachineSearchShape().threads}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    Console console;
    RunState run(console, kTestDate, "");
    run.settings.IncludeLocal = "YES";
    run.TodayStamp = MakeTodayStamp(kTestDate);
    auto counted = std::make_shared<CountingReads>(std::make_shared<MemoryFiles>(board));
    run.files.system = counted;
    OpenForReading(run.files, 1, log_name);
    LogSearch quick(PositionalReader(quick_files, 1), FileLength(quick_files, 1), run.TodayStamp,
                    SearchShape{.threads = threads}, DataFinder(quick_files, 1));
    ScanOutcome outcome;
    ScanOpenLog(
        run, [&outcome](RunState& r) { outcome.listed.push_back(r.caller); }, &quick);
    EXPECT_EQ(ListedNames(outcome), "ANN |BOB |CID ");
    EXPECT_LE(counted->bytes, kLogBytes / 1000) << counted->bytes << " bytes read line by line";
  }
}

}  // namespace
}  // namespace dayscan
