#include "run/run.h"

#include <gtest/gtest.h>
#include <string_view>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/console/console.h"
#include "platform/files/native_path.h"
#include "platform/system/date.h"
#include "testing/test_child.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

constexpr char kBanner[] = "DAYSCAN v2.00 Today's Callers Bulletin for WILDCAT! BBS";

// Counts what the run asks of the outside.
struct Waits {
  int pauses = 0;
  int bells = 0;
  void Attach(Console& console) {
    ConsoleOps ops;
    ops.bell = [this] { ++bells; };
    ops.pause = [this](int) { ++pauses; };
    AttachConsoleOps(console, std::move(ops));
  }
};

void WriteBoard(std::string_view node_count = "1", std::string_view log_path = "LOGS") {
  WriteFile("Dayscan.Dat", NumberedColourCodes());
  WriteFile("DAYSCAN.CFG", SettingsFile(log_path, node_count));
  MakeDirectory("LOGS");
}

// The screens that end a run early, with the line that names the cause.
ExpectedScreen SyntaxScreenCells(std::string_view cause = "") {
  ExpectedScreen screen(9, 0);
  screen.Put(1, 1, "DAYSCAN v2.00 - Today's Callers Bulletin for WILDCAT! BBS", 9, 0)
      .Put(3, 1, "Command Line Error.  No output file specified!", 12, 0)
      .Put(5, 1, "Syntax For DAYSCAN v2.00 Command Line:", 3, 0)
      .Put(7, 1, "    DAYSCAN <Output Path & FileName without extention>", 11, 0)
      .Put(9, 1, "Please correct this problem and restart!", 14, 0);
  screen.Put(11, 1, cause, 7, 0);
  return screen;
}

ExpectedScreen OutputPathScreenCells(std::string_view cause) {
  ExpectedScreen screen(7, 0);
  screen.Put(1, 1, kBanner, 3, 0)
      .Put(3, 1, "Output Path and FileName Incorrect!", 3, 0)
      .Put(5, 1, cause, 7, 0);
  return screen;
}

ExpectedScreen FailureScreenCells(std::string_view cause) {
  ExpectedScreen screen(7, 0);
  screen.Put(1, 1, kBanner, 3, 0)
      .Put(3, 1, "No activity.xxx log was found!!! ", 3, 0)
      .Put(5, 1, "Please correct and restart!", 3, 0)
      .Put(7, 1, cause, 7, 0);
  return screen;
}

void ExpectCursor(const Console& console, int row, int column, int fore, int back) {
  EXPECT_EQ(console.row, row);
  EXPECT_EQ(console.column, column);
  EXPECT_EQ(console.fore, fore);
  EXPECT_EQ(console.back, back);
}

TEST(RunTest, MissingArgumentShowsTheSyntaxScreen) {
  for (const char* tail : {"", "   "}) {
    ScopedTempDir dir;
    WriteBoard();
    Console console;
    Waits waits;
    waits.Attach(console);
    EXPECT_EQ(RunInProcess(console, tail), 2);
    ExpectSameScreen(console, SyntaxScreenCells());
    ExpectCursor(console, 10, 1, 7, 0);
    EXPECT_EQ(waits.bells, 2);
    EXPECT_EQ(waits.pauses, 2);  // after "Initializing..." and after the error
    EXPECT_FALSE(FileExists(".BBS"));
  }
}

// A tail that asks for the help or the version asks for no run: nothing is
// shown or read. (The text itself is the program's, tested through it.)
TEST(RunTest, HelpAndVersionAskForNoRun) {
  for (const char* tail : {"/?", "--HELP", "-v"}) {
    SCOPED_TRACE(tail);
    ScopedTempDir dir;
    Console console;
    Waits waits;
    waits.Attach(console);
    EXPECT_EQ(RunInProcess(console, tail), 0);
    ExpectSameScreen(console, ExpectedScreen());
    EXPECT_EQ(waits.pauses + waits.bells, 0);
    EXPECT_TRUE(DirectoryListing().empty());
  }
}

// A tail that cannot name a bulletin is refused with the reason, and
// nothing is written.
TEST(RunTest, CommandLinesThatNameNoBulletin) {
  struct Case {
    const char* tail;
    bool board;  // the configuration files are there
    int status;
    const char* cause;
  } cases[] = {
      {"-x", true, 2, "-x: unknown option"},
      {"today extra", true, 2, "today extra: one name only, without blanks"},
      {"  disp/two words  ", true, 2, "disp/two words  : one name only, without blanks"},
      {"--helpme", true, 2, "--helpme: unknown option"},
      {"..\\disp\\", true, 2, "..\\disp\\: the file name is missing"},
      {"  /srv/bbs/disp/", true, 2, "/srv/bbs/disp/: the file name is missing"},
      {"disp/..", true, 2, "disp/..: the file name is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    ScopedTempDir dir;
    if (c.board)
      WriteBoard();
    std::vector<std::string> before = DirectoryListing();
    Console console;
    EXPECT_EQ(RunInProcess(console, c.tail), c.status);
    ExpectSameScreen(console, SyntaxScreenCells(c.cause));
    ExpectCursor(console, *c.cause ? 12 : 10, 1, 7, 0);
    EXPECT_EQ(DirectoryListing(), before);
  }
}

TEST(RunTest, ConfigurationFailuresShowTheFailureScreen) {
  std::string seventeen_codes = NumberedColourCodes();
  seventeen_codes.erase(seventeen_codes.rfind("<18>"));
  struct Case {
    const char* what;
    const char* tail;
    std::string colour_codes;  // empty: no colour-code file
    std::string settings;      // empty: no settings file
    const char* cause;
  } cases[] = {
      {"no colour-code file", "TODAY", "", SettingsFile("LOGS", "1"), "Dayscan.Dat: not found"},
      {"no colour-code file, no argument", "", "", SettingsFile("LOGS", "1"),
       "Dayscan.Dat: not found"},
      {"no settings file", "TODAY", NumberedColourCodes(), "", "DAYSCAN.CFG: not found"},
      {"17 colour codes", "TODAY", seventeen_codes, SettingsFile("LOGS", "1"),
       "Dayscan.Dat: 17 lines, 18 needed"},
      {"5 settings lines", "TODAY", NumberedColourCodes(), "1\r\n2\r\nLOGS\r\n1\r\nYES\r\n",
       "DAYSCAN.CFG: 5 lines, 6 needed"},
      {"1 settings line", "TODAY", NumberedColourCodes(), "1\r\n", "DAYSCAN.CFG: 1 line, 6 needed"},
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    if (!c.colour_codes.empty())
      WriteFile("Dayscan.Dat", c.colour_codes);
    if (!c.settings.empty())
      WriteFile("DAYSCAN.CFG", c.settings);
    Console console;
    EXPECT_EQ(RunInProcess(console, c.tail), 1) << c.what;
    ExpectSameScreen(console, FailureScreenCells(c.cause));
    ExpectCursor(console, 8, 1, 3, 0);
    EXPECT_FALSE(FileExists("TODAY.BBS")) << c.what;
  }
}

TEST(RunTest, MissingOutputDirectoryShowsTheOutputPathScreen) {
  ScopedTempDir dir;
  WriteBoard();
  Console console;
  EXPECT_EQ(RunInProcess(console, "NODIR/today"), 1);
  ExpectSameScreen(console, OutputPathScreenCells("NODIR/TODAY.BBS: the directory does not exist"));
  ExpectCursor(console, 6, 1, 3, 0);
  EXPECT_FALSE(FileExists("NODIR"));
}

// The heading alone is no bulletin: the old one stays, and the cause says so.
TEST(RunTest, MissingLogDirectoryKeepsTheOldBulletin) {
  ScopedTempDir dir;
  WriteBoard("2", "NOLOGS\\");
  WriteFile("TODAY.BBS", "yesterday's bulletin\r\n");
  Console console;
  EXPECT_EQ(RunInProcess(console, "today"), 1);
  // The name as the system spells it.
  ExpectSameScreen(console, OutputPathScreenCells(NativePath("NOLOGS\\ACTIVITY.001") +
                                                  ": the directory does not exist; the old "
                                                  "bulletins are kept"));
  EXPECT_EQ(ReadFile("TODAY.BBS"), "yesterday's bulletin\r\n");
  EXPECT_FALSE(FileExists("TODAY.BB$"));
}

TEST(RunTest, RefusedBulletinIsAttemptedAgainWithinTheBound) {
  ScopedTempDir dir;
  WriteBoard();
  MakeDirectory("TODAY.BBS");
  Console console;
  Waits waits;
  waits.Attach(console);
  EXPECT_EQ(RunInProcess(console, "today"), 1);
  ExpectSameScreen(console, OutputPathScreenCells("TODAY.BBS: it is a directory"));
  EXPECT_EQ(waits.bells, 3);   // one output-path screen per attempt
  EXPECT_EQ(waits.pauses, 4);  // start-up, opening, and between the attempts
  EXPECT_TRUE(std::filesystem::is_directory("TODAY.BBS"));
  EXPECT_FALSE(FileExists("TODAY.BB$"));
}

// A refusal that the sysop mends while the run waits: the run goes on as if
// nothing had failed, and its final screen holds no word of the refusal.
TEST(RunTest, RefusalMendedWhileTheRunWaitsLeavesNoErrorText) {
  ScopedTempDir dir;
  WriteBoard();
  MakeDirectory("TODAY.BBS");
  Console console;
  int bells = 0;
  ConsoleOps ops;
  ops.bell = [&bells] { ++bells; };
  ops.pause = [&bells](int) {
    if (bells > 0 && std::filesystem::is_directory("TODAY.BBS"))
      std::filesystem::remove("TODAY.BBS");  // the sysop mends it
  };
  AttachConsoleOps(console, std::move(ops));
  EXPECT_EQ(RunInProcess(console, "today"), 0);
  EXPECT_EQ(bells, 1);
  for (int row = 1; row <= kRows; ++row) {
    EXPECT_EQ(RowText(console, row).find("Incorrect"), std::string::npos) << row;
    EXPECT_EQ(RowText(console, row).find("directory"), std::string::npos) << row;
  }
  EXPECT_EQ(RowText(console, 8).substr(48, 21), "That's All Folks!!!! ");
  EXPECT_NE(ReadFile("TODAY.BBS").find("@PAUSE@"), std::string::npos);
}

// As an unprivileged user a read-only bulletin is refused; the run must
// leave it as it was.
TEST(RunTest, ReadOnlyBulletinForAnUnprivilegedUserIsLeftAlone) {
  if (!CanRunInChild({.unprivileged = true}))
    GTEST_SKIP() << "needs root on a POSIX system to switch to an unprivileged user";
  ScopedTempDir dir;
  WriteBoard();
  WriteFile("TODAY.BBS", "yesterday's bulletin\r\n");
  MakeReadOnly("TODAY.BBS");

  ChildResult child = RunInChild({.unprivileged = true}, [](std::string& report) {
    Console console;
    int status = RunInProcess(console, "today");
    report = DescribeRow(console, 1) + DescribeRow(console, 3) + DescribeRow(console, 5);
    return status;
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, 1);
  const Console& expected = OutputPathScreenCells("TODAY.BBS: access denied").console;
  EXPECT_EQ(child.report,
            DescribeRow(expected, 1) + DescribeRow(expected, 3) + DescribeRow(expected, 5));
  EXPECT_EQ(ReadFile("TODAY.BBS"), "yesterday's bulletin\r\n");
  EXPECT_FALSE(FileExists("TODAY.BB$"));
}

// A RIP bulletin that cannot be written ends the run as usual, with one
// line below the status screen, however the run reached its finishing step.
TEST(RunTest, RefusedRipBulletinIsReportedInOneLine) {
  struct Case {
    const char* what;
    const char* log;
    int rip_row;  // below the cause of a bulletin finished after a failure
  } cases[] = {
      {"after the scan", "no records\r\n", 12},
      {"after error recovery",
       "----------------------------------------\r\n"
       "14:05 JOHN [12 - TOWN at 2400 on 06/14/94 14:05:00\r\n",
       13},
  };
  const std::string report = "DAYSCAN: RIP bulletin not written: TODAY.RIP: it is a directory";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    WriteBoard();
    WriteFile("LOGS/ACTIVITY.001", c.log);
    WriteFile("DAYSCAN.RIP", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n");
    MakeDirectory("TODAY.RIP");
    Console console;
    Waits waits;
    waits.Attach(console);
    EXPECT_EQ(RunInProcess(console, "today"), 1);
    EXPECT_EQ(RowText(console, 8).substr(48, 21), "That's All Folks!!!! ");
    EXPECT_EQ(RowText(console, c.rip_row).substr(0, report.size()), report);
    EXPECT_EQ(waits.bells, 0);   // no output-path screen
    EXPECT_EQ(waits.pauses, 6);  // start-up, opening, writing, two more attempts, done
    EXPECT_TRUE(std::filesystem::is_directory("TODAY.RIP"));
    EXPECT_NE(ReadFile("TODAY.BBS").find("@PAUSE@"), std::string::npos);
    EXPECT_FALSE(FileExists("TODAY.BB$"));
    EXPECT_FALSE(FileExists("TODAY.RI$"));
  }
}

TEST(RunTest, NormalRunEndsBelowTheStatusScreen) {
  ScopedTempDir dir;
  WriteBoard("3");
  Console console;
  Waits waits;
  waits.Attach(console);
  EXPECT_EQ(RunInProcess(console, "today"), 0);
  ExpectCursor(console, 12, 1, 7, 0);
  EXPECT_EQ(RowText(console, 8).substr(48, 21), "That's All Folks!!!! ");
  EXPECT_EQ(RowText(console, 8).substr(31, 12), "ACTIVITY.003");
  EXPECT_EQ(waits.pauses, 4);  // start-up, opening, writing, done
  EXPECT_TRUE(FileExists("TODAY.BBS"));
  EXPECT_FALSE(FileExists("DAYSCAN.HDR"));
  EXPECT_FALSE(FileExists("DAYSCAN.RIP"));
}

// A header line that cannot be cut finishes the bulletin at once, but only
// while the node being scanned lies within the node count.
TEST(RunTest, MalformedRecordFinishesOnlyWithinTheNodeCount) {
  struct Case {
    const char* node_count;
    bool finished;
  } cases[] = {
      {"1", true},
      {"0", false},  // node 1 lies above a node count below 1
      {"0.5", false},
  };
  const char* cause = "ACTIVITY.001 line 2: caller record without \"]\"";
  for (const Case& c : cases) {
    ScopedTempDir dir;
    WriteBoard(c.node_count);
    // A header line that cannot be cut: no "]" after the "[".
    WriteFile("LOGS/ACTIVITY.001",
              "----------------------------------------\r\n"
              "14:05 JOHN [12 - TOWN at 2400 on 06/14/94 14:05:00\r\n");
    Console console;
    EXPECT_EQ(RunInProcess(console, "today"), 1);
    if (c.finished) {
      EXPECT_EQ(RowText(console, 8).substr(48, 21), "That's All Folks!!!! ") << c.node_count;
      EXPECT_EQ(DescribeRow(console, 12),
                DescribeRow(ExpectedScreen().Put(12, 1, cause, 7, 0).console, 12));
      ExpectCursor(console, 13, 1, 7, 0);
      EXPECT_EQ(ReadFile("TODAY.BBS").find("No Calls"), std::string::npos) << c.node_count;
    } else {
      // Not finished: the bulletin is not whole, and none is put in place.
      ExpectSameScreen(console,
                       FailureScreenCells(std::string(cause) + "; the old bulletins are kept"));
      EXPECT_FALSE(FileExists("TODAY.BBS")) << c.node_count;
      EXPECT_FALSE(FileExists("TODAY.BB$")) << c.node_count;
    }
  }
}

// A record that cannot be cut finishes the bulletin with the callers found
// so far; the line below the status screen says where, and which nodes were
// left out, whose logs are not even looked at.
TEST(RunTest, MalformedRecordNamesItsLineAndTheNodesLeftOut) {
  struct Case {
    const char* node_count;
    const char* cause;
  } cases[] = {
      {"4", "ACTIVITY.002 line 6: caller record without \"]\"; nodes 3 and 4 not scanned"},
      {"3", "ACTIVITY.002 line 6: caller record without \"]\"; node 3 not scanned"},
      {"9", "ACTIVITY.002 line 6: caller record without \"]\"; nodes 3 to 9 not scanned"},
      {"2", "ACTIVITY.002 line 6: caller record without \"]\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node_count);
    ScopedTempDir dir;
    WriteBoard(c.node_count);
    WriteFile("LOGS/ACTIVITY.002",
              "----------------------------------------\r\n"
              "08:15 NIGHT OWL [2] - SPRINGFIELD, IL at 14400 on 06/14/94 08:15:09\r\n"
              "08:38 Logged: 23 min, was online 23 min\r\n"
              "no record\r\n"
              "----------------------------------------\r\n"
              "09:15 BROKEN [2 - SPRINGFIELD, IL at 14400 on 06/14/94 09:15:09\r\n"
              "09:38 Logged: 23 min, was online 23 min\r\n");
    WriteFile("LOGS/ACTIVITY.003", "");  // deleted if it were looked at
    Console console;
    EXPECT_EQ(RunInProcess(console, "today"), 1);
    EXPECT_EQ(DescribeRow(console, 12),
              DescribeRow(ExpectedScreen().Put(12, 1, c.cause, 7, 0).console, 12));
    ExpectCursor(console, 13, 1, 7, 0);
    EXPECT_NE(ReadFile("TODAY.BBS").find("NIGHT OWL"), std::string::npos);
    EXPECT_NE(ReadFile("TODAY.BBS").find("@PAUSE@"), std::string::npos);
    EXPECT_TRUE(FileExists("LOGS/ACTIVITY.003"));
  }
}

// Found by fuzzing: a colour code that opens a field fails the totals box,
// and with the last node above a fractional node count the run ends on the
// failure screen in the middle of a bulletin line.
// A run cut short in the middle of a bulletin line puts no part of its
// bulletin in place.
TEST(RunTest, RunEndedMidLineKeepsTheOldBulletin) {
  ScopedTempDir dir;
  std::string codes = NumberedColourCodes();
  codes.replace(codes.find("<16>"), 4, "#");
  WriteFile("Dayscan.Dat", codes);
  WriteFile("DAYSCAN.CFG", SettingsFile("LOGS", "2.5"));
  MakeDirectory("LOGS");
  WriteFile("TODAY.BBS", "yesterday's bulletin\r\n");
  Console console;
  EXPECT_EQ(RunInProcess(console, "today"), 1);
  ExpectSameScreen(console,
                   FailureScreenCells("a text for a numeric field; the old bulletins are kept"));
  EXPECT_EQ(ReadFile("TODAY.BBS"), "yesterday's bulletin\r\n");
  EXPECT_FALSE(FileExists("TODAY.BB$"));
}

// A run that crosses midnight reads the date once: the callers it lists
// and the date of its totals box are of one day.
TEST(RunTest, OneDateForTheWholeRun) {
  ScopedTempDir dir;
  WriteBoard();
  WriteFile("LOGS/ACTIVITY.001",
            "----------------------------------------\r\n"
            "23:58 LATE OWL [1] - TOWN at 2400 on 12/31/26 23:58:00\r\n"
            "23:59 Logged: 1 min, was on\r\n");
  int reads = 0;
  auto clock = [&reads] { return ++reads == 1 ? Date{12, 31, 2026} : Date{1, 1, 2027}; };
  Console console;
  ASSERT_EQ(RunDayscan(console, clock, "today"), 0);
  EXPECT_EQ(reads, 1);
  const std::string bulletin = ReadFile("TODAY.BBS");
  EXPECT_NE(bulletin.find("LATE OWL"), std::string::npos);
  EXPECT_NE(bulletin.find("Totals For 12/31/26"), std::string::npos) << bulletin;
}

// The board holds an empty log open to append its next record: the run
// passes it over and leaves it, so that the record is not lost.
TEST(RunTest, AnEmptyLogTheBoardHoldsOpenKeepsItsNextRecord) {
  ScopedTempDir dir;
  WriteBoard("2");
  WriteFile("LOGS/ACTIVITY.001", "");
  std::ofstream board("LOGS/ACTIVITY.001", std::ios::binary | std::ios::app);
  Console console;
  ASSERT_EQ(RunInProcess(console, "today"), 0);
  board << "the next record\r\n" << std::flush;
  EXPECT_EQ(ReadFile("LOGS/ACTIVITY.001"), "the next record\r\n");
}

}  // namespace
}  // namespace dayscan
