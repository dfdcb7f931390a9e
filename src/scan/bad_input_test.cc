// Logs that no board writes on a good day: the scan must neither crash nor
// hang on them, and must end as a broken record ends it.

#include <gtest/gtest.h>
#include <cstddef>
#include <cstdint>
#include <string>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/console/console.h"
#include "platform/files/files.h"
#include "scan/scan_node_logs.h"
#include "scan/scan_test_util.h"
#include "screen/status_screen.h"
#include "state/records.h"
#include "state/run_state.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

constexpr char kSeparator[] = "------------------------------";
constexpr char kClosing[] = "14:09 Logged: 4 min, was on";
constexpr std::size_t k50MiB = 50 << 20;

std::string Separators(int count) {
  std::string lines;
  for (int n = 0; n < count; ++n)
    lines += LogLines({kSeparator});
  return lines;
}

TEST(BadInput, ScanEndsAsTheLinesSay) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::string log;
    std::string listed;
    int failure;  // 0 for a scan that ends normally
  } cases[] = {
      {"NUL bytes in the lines", TestRecord(TodayHeader("A\0B"s, "T\0WN"s)) + "\0\0\r\n"s, "A\0B "s,
       0},
      {"NUL bytes in the separator line",
       LogLines({"---------\0---------"s, TodayHeader("HIDDEN"), kClosing}), "", 0},
      {"bytes 128 to 255", TestRecord(TodayHeader("\x80\xA0\xFF", "\xE9T\xC9")) + "\xFF\xFE\r\n",
       "\x80\xA0\xFF ", 0},
      {"a 50 MiB line without a line end after the records",
       TestRecord(TodayHeader("ANN")) + std::string(k50MiB, 'x'), "ANN ", 0},
      // A line that is read whole may be 64 KiB long; one the scan reads
      // over may be of any length.
      {"a 50 MiB line as the header line",
       TestRecord(TodayHeader("ANN")) + LogLines({kSeparator, std::string(k50MiB, 'x')}) +
           TestRecord(TodayHeader("BOB")),
       "ANN ", kLineBufferOverflow},
      {"a 50 MiB header line of today",
       TestRecord(TodayHeader("ANN", std::string(k50MiB, 'x'))) + TestRecord(TodayHeader("BOB")),
       "", kLineBufferOverflow},
      {"a 50 MiB activity line without a line end",
       TestRecord(TodayHeader("ANN")) + LogLines({kSeparator, TodayHeader("BOB")}) +
           std::string(k50MiB, 'x'),
       "ANN ", kLineBufferOverflow},
      {"a 50 MiB line in a record of another day",
       TestRecord(OtherDayHeader("OLD")) + LogLines({std::string(k50MiB, 'x')}) +
           TestRecord(TodayHeader("BOB")),
       "BOB ", 0},
      {"a header line of 64 KiB",
       TestRecord(
           TodayHeader("ANN", std::string(kLongestLine - TodayHeader("ANN", "").size(), 'x'))),
       "ANN ", 0},
      {"a 50 MiB separator line without a line end",
       TestRecord(TodayHeader("ANN")) + std::string(k50MiB, '-'), "ANN ", 0},
      {"an odd number of separator lines in a row",
       Separators(10001) + LogLines({TodayHeader("ANN"), kClosing}), "ANN ", 0},
      {"an even number of separator lines in a row",
       Separators(10000) + LogLines({TodayHeader("HIDDEN"), kClosing}) +
           TestRecord(TodayHeader("BOB")),
       "BOB ", 0},
      {"nothing but separator lines", Separators(10000), "", 0},
      {"a city of 16383 \"@\"", TestRecord(TodayHeader("ANN", std::string(16383, '@'))), "ANN ", 0},
      {"a city of 16384 \"@\"", TestRecord(TodayHeader("ANN", std::string(16384, '@'))), "",
       kOverflow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    WriteTestLog(1, c.log);
    ScanOutcome outcome = ScanTestLogs("1");
    EXPECT_EQ(ListedNames(outcome), c.listed);
    if (c.failure) {
      ASSERT_TRUE(outcome.failure);
      EXPECT_EQ(outcome.failure->code, c.failure) << outcome.failure->what;
    } else {
      EXPECT_FALSE(outcome.failure) << outcome.failure->what;
    }
  }
}

// The board appends records, in pieces that end anywhere in a line, while
// the log is read; when `truncating`, now and then it empties the log.
// Returns what went wrong, empty when all went well: the test checks it
// after the join, as an assertion in this thread would end only the thread.
std::string AppendRecords(const std::string& path, const std::atomic<bool>& reading,
                          bool truncating) {
  std::uint32_t state = 7;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  std::FILE* log = std::fopen(path.c_str(), "ab");
  if (!log)
    return path + " could not be opened to append";
  std::string failure;
  for (int record = 1; failure.empty() && reading && record <= 20000; ++record) {
    std::string text = TestRecord(TodayHeader("CALLER" + std::to_string(record)));
    for (std::size_t at = 0; failure.empty() && at < text.size();) {
      std::size_t piece = std::min<std::size_t>(1 + next() % 40, text.size() - at);
      if (std::fwrite(text.data() + at, 1, piece, log) != piece || std::fflush(log) != 0)
        failure = "record " + std::to_string(record) + " could not be appended";
      at += piece;
    }
    std::error_code error;
    if (truncating && record % 5000 == 0 && (std::filesystem::resize_file(path, 0, error), error))
      failure = "the log could not be emptied: " + error.message();
  }
  std::fclose(log);
  return failure;
}

// Runs AppendRecords in a thread of its own until Finish().
struct Board {
  Board(const std::string& path, bool truncating)
      : thread([this, path, truncating] { failure = AppendRecords(path, reading, truncating); }) {}
  void Finish() {
    reading = false;
    thread.join();
    EXPECT_EQ(failure, "");
  }
  std::atomic<bool> reading = true;
  std::string failure;
  std::thread thread;
};

// Gives the board a head start, so that the scan meets it while it writes.
void WaitForLength(const std::string& path, std::uintmax_t length) {
  std::error_code error;
  while (std::filesystem::file_size(path, error) < length && !error)
    std::this_thread::sleep_for(std::chrono::microseconds(100));
}

TEST(BadInput, LogGrowsWhileItIsRead) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ScopedTempDir dir;
    WriteTestLog(1, TestRecord(TodayHeader("CALLER0")));
    Board board(TestLogPath(1), false);
    WaitForLength(TestLogPath(1), 64 << 10);
    ScanOutcome outcome = ScanTestLogs("1");
    board.Finish();

    // Whatever was read, each caller listed is one the board wrote.
    for (const CallerEntry& caller : outcome.listed) {
      EXPECT_EQ(caller.CallerName.rfind("CALLER", 0), 0u) << caller.CallerName;
      EXPECT_EQ(caller.CallerName.back(), ' ');
    }
    ASSERT_FALSE(outcome.listed.empty());
    if (outcome.failure) {
      EXPECT_NE(outcome.failure->code, kAccessRefused);
      EXPECT_NE(outcome.failure->code, kPathNotFound);
    }
  }
}

// With the log also emptied now and then, the run still ends as it should.
TEST(BadInput, RunFinishesWhileTheLogGrows) {
  ScopedTempDir dir;
  WriteFile("Dayscan.Dat", NumberedColourCodes());
  WriteFile("DAYSCAN.CFG", SettingsFile(kTestLogDir, "1"));
  WriteTestLog(1, TestRecord(TodayHeader("CALLER0")));
  Board board(TestLogPath(1), true);
  WaitForLength(TestLogPath(1), 64 << 10);
  Console console;
  int status = RunInProcess(console, "OUT", kTestDate);
  board.Finish();
  // The read may stop inside a record, or a line, that the board is still
  // writing; the bulletin is then finished through error recovery, which
  // says why below the status screen.
  EXPECT_TRUE(status == 0 || (status == 1 && RowText(console, 12) != std::string(80, ' ')))
      << status << ": " << RowText(console, 12);
  EXPECT_EQ(RowText(console, 8).substr(48, 21), kStatusDone);
}

}  // namespace
}  // namespace dayscan
