/*
 * Writes small activity logs into a temporary directory, scans them, and checks which callers were
 * listed, what was counted and at which node the scan stopped. Tests of framing and counting go
 * through `ScanTestLogs`, which takes the node count as text and returns an outcome that also
 * holds any failure. Two tests drive `ScanNodeLogs` on a `RunState` of their own, to preset the
 * counter or to put another file system beneath it. The last test makes whole runs and judges them
 * by exit code, screen rows and bulletin. File names are relative, so each test that writes logs
 * sets up its `ScopedTempDir` first.
 */
#include "scan/scan_node_logs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/console/console.h"
#include "platform/files/file_system.h"
#include "platform/files/files.h"
#include "scan/scan_test_util.h"
#include "screen/status_screen.h"
#include "state/records.h"
#include "state/run_state.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

// A char array, since it is joined to a `std::string` with +, which a `string_view` does not offer
// in the standards before C++26. Within this unnamed namespace it hides the constant of the same
// name in `dayscan`.
constexpr char kSeparator[] = "------------------";

// Padding only ever adds zeros: 7 prints as one digit and gets "00", 12 gets "0", and 1234 already
// has four digits and keeps them all, so the extension can be longer than three characters.
TEST(LogName, NodeNumberPaddedToThreeDigits) {
  struct Case {
    float node;
    std::string_view name;
  } cases[] = {
      {1, "ACTIVITY.001"},   {7, "ACTIVITY.007"},     {12, "ACTIVITY.012"},
      {123, "ACTIVITY.123"}, {1234, "ACTIVITY.1234"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LogName(c.node), c.name);
  }
}

// Each row is the whole log of node 1. In the row with two separator lines, the first is found by
// the search and the second is then read as the header line; as that is no header of today, the
// search goes on from HIDDEN's line, finds no separator there or in the closing line, and only the
// next record's separator leads to ANN.
TEST(FindTodayRecord, RecordFraming) {
  struct Case {
    const char* what;
    std::string log;
    // Names are joined by "|" and keep the blank that stands before the "[", so "ANN [1]" is
    // listed as "ANN ".
    std::string_view listed;  // the listed callers' names
    int failure;              // the code that ended the scan, 0 for none
  } cases[] = {
      {"two records of today, in log order",
       TestRecord(TodayHeader("ANN")) + TestRecord(TodayHeader("BOB")), "ANN |BOB ", 0},
      {"a record of another day is passed over with its closing line",
       TestRecord(OtherDayHeader("OLD")) + LogLines({"Logged in without colon"}) +
           TestRecord(TodayHeader("ANN")),
       "ANN ", 0},
      {"the stamp at the end of the header line",
       TestRecord("14:05 ANN [1] - TOWN at 2400 on 14:05:00 03/14/95"), "ANN ", 0},
      {"the stamp cut short at the end of the header line",
       TestRecord("14:05 ANN [1] - TOWN at 2400 on 14:05:00 03/14/9"), "", 0},
      {"the stamp of another year", TestRecord("14:05 ANN [1] - TOWN at 2400 on 03/14/96 14:05:00"),
       "", 0},
      {"the stamp among other slashes",
       TestRecord("14:05 A/B/C [1] - TOWN at 2400 on 03/03/14/95 14:05:00"), "A/B/C ", 0},
      {"lines before the first separator are passed over",
       LogLines({TodayHeader("EARLY"), "14:09 Logged: 4 min, was on"}) +
           TestRecord(TodayHeader("ANN")),
       "ANN ", 0},
      {"a header line of today without \"[\" opens no record",
       LogLines(
           {kSeparator, "14:05 NOBRACKET - TOWN at 2400 on 03/14/95 14:05:00", "14:09 Logged: w"}) +
           TestRecord(TodayHeader("ANN")),
       "ANN ", 0},
      {"the second of two separator lines is taken as the header line",
       LogLines({kSeparator, kSeparator, TodayHeader("HIDDEN"), "14:09 Logged: 4 min, was on"}) +
           TestRecord(TodayHeader("ANN")),
       "ANN ", 0},
      {"a run of 40 hyphens is a separator",
       LogLines({std::string(40, '-'), TodayHeader("ANN"), "14:09 Logged: 4 min, was on"}), "ANN ",
       0},
      {"18 hyphens among other text make a separator",
       LogLines({"== ------------------ ==", TodayHeader("ANN"), "14:09 Logged: 4 min, was on"}),
       "ANN ", 0},
      {"17 hyphens make no separator",
       LogLines({"-----------------", TodayHeader("ANN"), "14:09 Logged: 4 min, was on"}), "", 0},
      {"18 hyphens broken by a line end make no separator",
       LogLines({"---------", "---------", TodayHeader("ANN"), "14:09 Logged: 4 min, was on"}), "",
       0},
      {"a record without its closing line runs into the next one",
       LogLines({kSeparator, TodayHeader("ANN"), "14:06 A.ZIP downloaded"}) +
           TestRecord(TodayHeader("BOB")),
       "ANN ", 0},
      {"the log ends on a closing line without a line end",
       LogLines({kSeparator, TodayHeader("ANN")}) + "14:09 Logged: 4 min, was on", "ANN ", 0},
      {"lines end in LF alone",
       std::string(kSeparator) + "\n" + TodayHeader("ANN") + "\n14:09 Logged: 4 min, was\n", "ANN ",
       0},
      // The board has begun a record, or its caller is still on line.
      {"a separator as the last line", TestRecord(TodayHeader("ANN")) + LogLines({kSeparator}),
       "ANN ", 0},
      {"a separator as the last line, without a line end",
       TestRecord(TodayHeader("ANN")) + kSeparator, "ANN ", 0},
      {"the log ends inside a record of today",
       TestRecord(TodayHeader("ANN")) +
           LogLines({kSeparator, TodayHeader("BOB"), "14:06 A.ZIP downloaded"}),
       "ANN ", 0},
      {"the log ends right after a header line of today",
       TestRecord(TodayHeader("ANN")) + LogLines({kSeparator, TodayHeader("BOB")}), "ANN ", 0},
      {"the log ends inside a record of another day",
       TestRecord(TodayHeader("ANN")) +
           LogLines({kSeparator, OtherDayHeader("BOB"), "14:06 A.ZIP downloaded"}),
       "ANN ", 0},
      {"a byte 26 ends the log",
       TestRecord(TodayHeader("ANN")) + "\x1A" + TestRecord(TodayHeader("BOB")), "ANN ", 0},
      {"a byte 26 inside a record of today",
       LogLines({kSeparator, TodayHeader("ANN"), "14:06 A.ZIP downloaded"}) + "\x1A" +
           LogLines({"14:09 Logged: 4 min, was on"}),
       "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    WriteTestLog(1, c.log);
    // A good record in the next log shows that node 1's log, however it ends, neither stops the
    // node loop nor leaves anything behind that spoils the next caller.
    WriteTestLog(2, TestRecord(TodayHeader("NEXT")));
    ScanOutcome outcome = ScanTestLogs("2");
    if (c.failure) {
      ASSERT_TRUE(outcome.failure);
      EXPECT_EQ(outcome.failure->code, c.failure) << outcome.failure->what;
      EXPECT_EQ(outcome.NodeCounter, 1);
      EXPECT_EQ(ListedNames(outcome), c.listed);
    } else {
      // The streamed text is evaluated only when the expectation fails, that is, when there is a
      // failure to dereference.
      EXPECT_FALSE(outcome.failure) << outcome.failure->what;
      // The bar is needed only between two names: "ANN |BOB " becomes "ANN |BOB |NEXT ", while a
      // log that lists nobody leaves just "NEXT ".
      EXPECT_EQ(ListedNames(outcome),
                std::string(c.listed) + (c.listed.empty() ? "" : "|") + "NEXT ");
    }
  }
}

// Once a header line has opened a record, the parser reads on to a closing line and gives
// separators and header lines in between no special meaning. ANN's record therefore swallows
// BOB's.
TEST(FindTodayRecord, RecordWithoutClosingLineMakesOneCallerOfTwo) {
  ScopedTempDir dir;
  WriteTestLog(
      1, LogLines({kSeparator, TodayHeader("ANN"), "14:06 A.ZIP downloaded", kSeparator,
                   "14:30 BOB [2] - CITY at 9600 on 03/14/95 14:30:00", "14:31 B.ZIP downloaded",
                   "14:32 new user added", "14:40 Logged: 9 min, was on"}));
  ScanOutcome outcome = ScanTestLogs("1");
  // An assertion that ends the test, because the first entry is taken by index right after it.
  ASSERT_EQ(outcome.listed.size(), 1u);
  const CallerEntry& caller = outcome.listed[0];
  EXPECT_EQ(caller.CallerName, "ANN ");
  EXPECT_EQ(caller.City, "TOWN");
  // A.ZIP stands before BOB's header line and B.ZIP after it; both go to the one open record.
  EXPECT_EQ(caller.Downloads, 2);
  EXPECT_EQ(caller.MinutesOn, 9);
  EXPECT_EQ(caller.FlagLetters, "    N");
  // The second header line is an activity line: its speed is not counted.
  EXPECT_EQ(outcome.totals.Calls2400, 1);
  EXPECT_EQ(outcome.totals.Calls9600, 0);
}

// "NO" leaves local logons out. SYSOP's header line is accepted as one of today, but the record is
// dropped there and its lines are passed over as the search looks for the next separator. ANN's
// record ends at its own closing line, so the 30 minutes below it belong to nobody.
TEST(FindTodayRecord, LeftOutLocalLogonCountsNothing) {
  ScopedTempDir dir;
  WriteTestLog(1, LogLines({kSeparator, "09:00 SYSOP [1] - HOME on local 03/14/95 09:00:00",
                            "09:01 new user added", "09:02 Message left in conference 0",
                            // The search goes on right after the header line.
                            kSeparator, TodayHeader("ANN"), "14:09 Logged: 4 min, was on",
                            "09:30 Logged: 30 min, was on"}));
  ScanOutcome outcome = ScanTestLogs("1", "NO");
  EXPECT_FALSE(outcome.failure);
  EXPECT_EQ(ListedNames(outcome), "ANN ");
  // The minutes are 4, not 34, and the new user and the message of the local logon are absent:
  // fields not named here keep their defaults.
  DayTotals expected{.MinutesUsed = 4, .Calls = 1, .Calls2400 = 1};
  EXPECT_EQ(DescribeTotals(outcome.totals), DescribeTotals(expected));
}

// The loop tests its condition after the body, so node 1 is scanned even for a count of 0 or for
// text without a number. With 2.5 it goes on after node 2, since 2 is below 2.5, and stops after
// node 3.
TEST(ScanNodeLogs, NodeLoop) {
  struct Case {
    const char* what;
    std::string_view node_count;
    std::vector<int> logs;   // nodes whose log holds a record of today
    std::vector<int> empty;  // nodes whose log exists and is empty
    std::string_view listed;
    float last_node;
    std::vector<int> left;  // nodes whose log exists afterwards
  } cases[] = {
      {"a fraction rounds the number of nodes up",
       "2.5",
       {1, 2, 3, 4},
       {},
       "N1 |N2 |N3 ",
       3,
       {1, 2, 3, 4}},
      {"0 scans node 1 only", "0", {1, 2}, {}, "N1 ", 1, {1, 2}},
      {"an empty line scans node 1 only", "", {1, 2}, {}, "N1 ", 1, {1, 2}},
      {"a line without a number scans node 1 only", "two", {1, 2}, {}, "N1 ", 1, {1, 2}},
      {"blanks around the number", " 3 ", {1, 2, 3, 4}, {}, "N1 |N2 |N3 ", 3, {1, 2, 3, 4}},
      {"a missing log is skipped and not created", "3", {1, 3}, {}, "N1 |N3 ", 3, {1, 3}},
      {"an empty log is skipped and left for the board", "3", {1, 3}, {2}, "N1 |N3 ", 3, {1, 2, 3}},
      {"no log at all", "2", {}, {}, "", 2, {}},
      {"the logs after the last node are not touched", "2", {1}, {3}, "N1 ", 2, {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    // The row without any log writes nothing, so the directory has to be made here for the case to
    // be one of missing logs and not of a missing directory.
    MakeDirectory(kTestLogDir);
    for (int node : c.logs)
      WriteTestLog(node, TestRecord(TodayHeader("N" + std::to_string(node))));
    for (int node : c.empty)
      WriteTestLog(node, "");
    ScanOutcome outcome = ScanTestLogs(c.node_count);
    EXPECT_FALSE(outcome.failure);
    EXPECT_EQ(ListedNames(outcome), c.listed);
    EXPECT_EQ(outcome.NodeCounter, c.last_node);
    // The name goes to the screen before the log is probed, so the last node's name is shown even
    // when that node has no log.
    EXPECT_EQ(outcome.shown_log, LogName(c.last_node));
    // Node 4 is the highest in the table. Checking all four catches both a log that was removed
    // and one that was created by probing for it.
    for (int node = 1; node <= 4; ++node) {
      bool left = std::find(c.left.begin(), c.left.end(), node) != c.left.end();
      EXPECT_EQ(FileExists(TestLogPath(node)), left) << TestLogPath(node);
    }
  }
}

// A node count beyond what the counter can reach must not keep the scan
// going for ever once the counter stops growing.
TEST(ScanNodeLogs, HugeNodeCountEndsWhereTheCounterStopsGrowing) {
  ScopedTempDir dir;
  MakeDirectory(kTestLogDir);
  Console console;
  RunState run(console, kTestDate, "");
  // The log's name is appended to the path as it stands, so the path must end in its own
  // backslash.
  run.settings.LogPath = std::string(kTestLogDir) + "\\";
  run.settings.NodeCount = "1e30";
  // Two below 2^24. The counter goes to 16777215, where adding 1 still gives a larger number, and
  // then to 16777216, where the sum rounds back to 16777216; the loop ends there although the
  // count of 1e30 is far from reached.
  run.NodeCounter = 16777214;
  ScanNodeLogs(run, [](RunState&) {});
  EXPECT_EQ(run.NodeCounter, 16777216);
}

TEST(ScanNodeLogs, MalformedRecordStopsTheLoop) {
  ScopedTempDir dir;
  WriteTestLog(1, TestRecord(TodayHeader("N1")));
  // The last line holds "Logged" without the colon of a closing line, and the parser fails on it.
  // N2's good record stands first, to show that callers handed over before the failure stay
  // listed.
  WriteTestLog(2, TestRecord(TodayHeader("N2")) +
                      LogLines({kSeparator, TodayHeader("BROKEN"), "14:06 new user added",
                                "14:07 Logged in twice"}));
  WriteTestLog(3, "");
  WriteTestLog(4, TestRecord(TodayHeader("N4")));
  ScanOutcome outcome = ScanTestLogs("4");
  ASSERT_TRUE(outcome.failure);
  EXPECT_EQ(outcome.failure->code, kIllegalFunctionCall);
  EXPECT_EQ(ListedNames(outcome), "N1 |N2 ");
  // The failure leaves the loop from within node 2's turn, before the counter is raised again.
  EXPECT_EQ(outcome.NodeCounter, 2);
  EXPECT_EQ(outcome.shown_log, "ACTIVITY.002");
  // The broken record had its speed class and new user counted, and
  // nothing else.
  EXPECT_EQ(outcome.totals.Calls2400, 3);
  EXPECT_EQ(outcome.totals.NewUsers, 1);
  EXPECT_EQ(outcome.totals.Calls, 2);
  // Node 3's empty log was never probed, so it was not deleted.
  EXPECT_TRUE(FileExists(TestLogPath(3)));
}

// The system refuses to open node 2's log the first `refusals` times.
class RefusesLogTwo : public ProxyFiles {
 public:
  explicit RefusesLogTwo(int refusals)
      : ProxyFiles(std::make_shared<SystemFiles>()), refusals_(refusals) {}
  OpenFile Open(const std::string& name, OpenMode mode, const std::string& typed) override {
    // The name is tested first, so opening another log uses up no refusal. With a count of 1 the
    // first opening of node 2's log compares 1 with 0 and is refused; the second compares 0 with 0
    // and goes through.
    if (name.ends_with("ACTIVITY.002") && refusals_-- > 0)
      RaiseFailure(kAccessRefused, name);
    return ProxyFiles::Open(name, mode, typed);
  }

 private:
  int refusals_;
};

// The next log is opened and searched while the one before it is read, on
// a log of several pieces; whatever that early look found, each log is met
// in its own turn as the node loop alone would meet it: a failure there
// ends the scan in its place, and a log written meanwhile is read.
TEST(ScanNodeLogs, TheNextLogOpenedAheadIsMetInItsTurn) {
  struct Case {
    const char* what;
    // One refusal is spent by the early look, which swallows the failure and leaves the log to its
    // turn. A thousand outlast whatever is tried in that turn as well, so the failure comes out
    // there.
    int refusals;            // of node 2's log
    bool written_meanwhile;  // node 2's log only by node 1's first caller
    const char* listed;
    bool fails;
  } cases[] = {
      {"refused at the early look only", 1, false, "N1 |N1 |N1 |N2 |N3 ", false},
      {"refused each time", 1000, false, "N1 |N1 |N1 ", true},
      {"missing at the early look, written by its turn", 0, true, "N1 |N1 |N1 |N2 |N3 ", false},
  };
  // Pieces this small make even a test log span several of them: the separators of forty old
  // records alone take 40 * 18 = 720 bytes, against 256 a piece.
  constexpr SearchShape kPieces{.threads = 4, .piece_bytes = 256, .read_bytes = 64};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    MakeDirectory(kTestLogDir);
    std::string old_records;
    for (int n = 0; n < 20; ++n)
      old_records += TestRecord(OtherDayHeader("OLD"));
    const std::string caller = TestRecord(TodayHeader("N1"));
    // Callers stand at the start, in the middle and at the end, so the quick search has to lead
    // the reading across long stretches without a record of today, and must not lead it past one.
    WriteTestLog(1, caller + old_records + caller + old_records + caller);
    if (!c.written_meanwhile)
      WriteTestLog(2, old_records + TestRecord(TodayHeader("N2")));
    WriteTestLog(3, TestRecord(TodayHeader("N3")));
    Console console;
    RunState run(console, kTestDate, "");
    // A new object for each case, so that the refusals are counted from the start; it must be in
    // place before the scan opens its first log.
    run.files.system = std::make_shared<RefusesLogTwo>(c.refusals);
    run.settings.LogPath = std::string(kTestLogDir) + "\\";
    run.settings.NodeCount = "3";
    // `ScanNodeLogs` does not set the stamp itself, and both the line-by-line reading and the
    // quick search compare against it.
    run.TodayStamp = MakeTodayStamp(kTestDate);
    std::vector<CallerEntry> listed;
    std::optional<Failure> failure;
    try {
      ScanNodeLogs(
          run,
          [&](RunState& r) {
            // The early look at node 2 comes before the first record of node 1 is read, so the log
            // written here was missing then and must be found by the probe in node 2's own turn.
            // The list is empty only at the first caller, which keeps the writing to one time.
            if (c.written_meanwhile && listed.empty())
              WriteTestLog(2, old_records + TestRecord(TodayHeader("N2")));
            // A copy is kept, because the search for the next record resets `run.caller`.
            listed.push_back(r.caller);
          },
          kPieces);
    } catch (const Failure& f) {
      failure = f;
    }
    std::string names;
    for (const CallerEntry& entry : listed)
      names += (names.empty() ? "" : "|") + entry.CallerName;
    EXPECT_EQ(names, c.listed);
    ASSERT_EQ(failure.has_value(), c.fails);
    if (c.fails) {
      EXPECT_EQ(failure->code, kAccessRefused);
      // Node 1's log was read to its end and counted before node 2's turn raised the failure,
      // although node 2's log had been tried while node 1 was being read.
      EXPECT_EQ(run.NodeCounter, 2);
      EXPECT_EQ(run.summary.logs_read, 1);
    } else {
      EXPECT_EQ(run.summary.logs_read, 3);
    }
  }
}

// A caller still on line, or a record the board has just begun, ends the
// log early; it counts for nothing and the next node is scanned.
TEST(ScanNodeLogs, RecordCutShortByTheEndOfItsLog) {
  // The first ending cuts a record off after lines that would count a new user and an upload; the
  // second has a separator and no header line at all.
  const std::string cut_short[] = {
      LogLines({kSeparator, TodayHeader("ONLINE"), "14:06 new user added", "14:07 A.ZIP uploaded"}),
      LogLines({kSeparator}),
  };
  for (const std::string& last : cut_short) {
    SCOPED_TRACE(last);
    ScopedTempDir dir;
    WriteTestLog(1, TestRecord(TodayHeader("N1")));
    WriteTestLog(2, TestRecord(TodayHeader("N2")) + last);
    WriteTestLog(3, "");
    WriteTestLog(4, TestRecord(TodayHeader("N4")));
    ScanOutcome outcome = ScanTestLogs("4");
    EXPECT_FALSE(outcome.failure) << outcome.failure->what;
    EXPECT_EQ(ListedNames(outcome), "N1 |N2 |N4 ");
    EXPECT_EQ(outcome.NodeCounter, 4);
    // One for each listed caller. ONLINE's header line also names 2400 and would make it four;
    // unlike a malformed record, a record cut short by the end of its log leaves no trace in the
    // totals.
    EXPECT_EQ(outcome.totals.Calls2400, 3);
    EXPECT_EQ(outcome.totals.Calls, 3);
    EXPECT_EQ(outcome.totals.NewUsers, 0);
    EXPECT_EQ(outcome.totals.UploadCount, 0);
    // Each of the three complete test records brings one download.
    EXPECT_EQ(outcome.totals.DownloadCount, 3);
    EXPECT_EQ(ReadFile(TestLogPath(3)), "");  // passed over, left for the board
  }
}

// Whole runs: how the end of the scan shows on the screen and in the bulletin.
TEST(ScanNodeLogs, EndOfTheRun) {
  // It holds today's date and a "[", and so opens a record, but it lacks the "at" and "on" around
  // the speed, and parsing it fails.
  const std::string kMalformedRecord =
      LogLines({kSeparator, "14:05 JOHN [1] - TOWN 2400 03/14/95"});
  // A failed scan ends in one of two ways, by whether the node counter has passed the node count.
  // At node 2 of 2.5 the run still shows the finished screen; at node 3 of 2.5, or node 1 of 0,
  // the counter is above the count and the failure screen appears.
  enum End { kNormal, kFinished, kFailureScreen, kOutputPathScreen };
  struct Case {
    const char* what;
    std::string_view log_path;
    std::string_view node_count;
    std::string_view include_local;
    std::vector<std::pair<int, std::string>> logs;
    End end;
    // True only for rows that end normally with no caller listed. A failed scan that listed nobody
    // has false here.
    bool no_calls_line;
  } cases[] = {
      {"nobody called",
       "LOGS",
       "2",
       "YES",
       {{1, TestRecord(OtherDayHeader("OLD"))}},
       kNormal,
       true},
      {"every caller a local logon left out",
       "LOGS",
       "1",
       "NO",
       {{1, TestRecord("09:00 SYSOP [1] - HOME on local 03/14/95 09:00:00")}},
       kNormal,
       true},
      {"a caller listed",
       "LOGS",
       "1",
       "YES",
       {{1, TestRecord(TodayHeader("ANN"))}},
       kNormal,
       false},
      {"node 2 of 4 ends inside a record",
       "LOGS",
       "4",
       "YES",
       {{1, TestRecord(OtherDayHeader("OLD"))},
        {2, LogLines({kSeparator, TodayHeader("ONLINE")})},
        {3, ""},
        {4, TestRecord(TodayHeader("N4"))}},
       kNormal,
       false},
      {"the only record of the day ends its log",
       "LOGS",
       "1",
       "YES",
       {{1, LogLines({kSeparator, TodayHeader("ONLINE")})}},
       kNormal,
       true},
      {"node 2 of 4 holds a malformed record",
       "LOGS",
       "4",
       "YES",
       {{1, TestRecord(OtherDayHeader("OLD"))},
        {2, kMalformedRecord},
        {3, ""},
        {4, TestRecord(TodayHeader("N4"))}},
       kFinished,
       false},
      {"node 2 of 2.5 holds a malformed record",
       "LOGS",
       "2.5",
       "YES",
       {{2, kMalformedRecord}},
       kFinished,
       false},
      {"node 3 of 2.5 holds a malformed record",
       "LOGS",
       "2.5",
       "YES",
       {{3, kMalformedRecord}},
       kFailureScreen,
       false},
      {"node 1 of 0 holds a malformed record",
       "LOGS",
       "0",
       "YES",
       {{1, kMalformedRecord}},
       kFailureScreen,
       false},
      {"a malformed header line", "LOGS", "1", "YES", {{1, kMalformedRecord}}, kFinished, false},
      {"the log directory does not exist", "NOWHERE", "1", "YES", {}, kOutputPathScreen, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    WriteFile("Dayscan.Dat", NumberedColourCodes());
    WriteFile("DAYSCAN.CFG", SettingsFile(c.log_path, c.node_count, c.include_local));
    // Made for every row, so that in the row with NOWHERE it is the path in the settings that
    // leads to no directory.
    MakeDirectory(kTestLogDir);
    for (const auto& [node, content] : c.logs)
      WriteTestLog(node, content);
    Console console;
    // Only a normal end returns 0. A failed scan returns 1 even where the screen looks finished.
    EXPECT_EQ(RunInProcess(console, "OUT", kTestDate), c.end == kNormal ? 0 : 1);

    std::string status = RowText(console, 8).substr(48, 21);
    std::string row3 = RowText(console, 3);
    switch (c.end) {
      case kNormal:
      // Both ends leave the same status text, so the exit code checked above is what tells them
      // apart.
      case kFinished: EXPECT_EQ(status, kStatusDone); break;
      case kFailureScreen:
        // Just the first 33 characters are compared, the length of the expected text with its
        // closing blank; what follows on the row does not matter.
        EXPECT_EQ(row3.substr(0, 33), "No activity.xxx log was found!!! ");
        break;
      case kOutputPathScreen:
        EXPECT_EQ(row3.substr(0, 35), "Output Path and FileName Incorrect!");
        break;
    }
    // The no-calls line follows only a scan that ended normally.
    bool no_calls = ReadFile("OUT.BBS").find("No Calls Have Been Received") != std::string::npos;
    EXPECT_EQ(no_calls, c.no_calls_line);
    // However the run ends, every log is left as it was, an empty one too.
    for (const auto& [node, content] : c.logs)
      EXPECT_EQ(ReadFile(TestLogPath(node)), content) << TestLogPath(node);
  }
}

}  // namespace
}  // namespace dayscan
