#include "run/run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_util.h"

namespace dayscan {
namespace {

constexpr char kBanner[] = "DAYSCAN v2.00 Today's Callers Bulletin for WILDCAT! BBS";

// Counts what the run asks of the outside.
struct Waits {
  int pauses = 0;
  int bells = 0;
  void Attach(Console& console) {
    console.ops.pause = [this](int) { ++pauses; };
    console.ops.bell = [this] { ++bells; };
  }
};

void WriteBoard(std::string_view node_count = "1", std::string_view log_path = "LOGS") {
  WriteFile("Dayscan.Dat", NumberedColourCodes());
  WriteFile("DAYSCAN.CFG", SettingsFile(log_path, node_count));
  MakeDirectory("LOGS");
}

ExpectedScreen SyntaxScreenCells() {
  ExpectedScreen screen(9, 0);
  screen.Put(1, 1, "DAYSCAN v2.00 - Today's Callers Bulletin for WILDCAT! BBS", 9, 0)
      .Put(3, 1, "Command Line Error.  No output file specified!", 12, 0)
      .Put(5, 1, "Syntax For DAYSCAN v2.00 Command Line:", 3, 0)
      .Put(7, 1, "    DAYSCAN <Output Path & FileName without extention>", 11, 0)
      .Put(9, 1, "Please correct this problem and restart!", 14, 0);
  return screen;
}

ExpectedScreen OutputPathScreenCells() {
  ExpectedScreen screen(7, 0);
  screen.Put(1, 1, kBanner, 3, 0).Put(3, 1, "Output Path and FileName Incorrect!", 3, 0);
  return screen;
}

ExpectedScreen FailureScreenCells() {
  ExpectedScreen screen(7, 0);
  screen.Put(1, 1, kBanner, 3, 0)
      .Put(3, 1, "No activity.xxx log was found!!! ", 3, 0)
      .Put(5, 1, "Please correct and restart!", 3, 0);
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
    EXPECT_EQ(RunInProcess(console, tail), 0);
    ExpectSameScreen(console, SyntaxScreenCells());
    ExpectCursor(console, 10, 1, 7, 0);
    EXPECT_EQ(waits.bells, 2);
    EXPECT_EQ(waits.pauses, 2);  // after "Initializing..." and after the error
    EXPECT_FALSE(FileExists(".BBS"));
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
  } cases[] = {
      {"no colour-code file", "TODAY", "", SettingsFile("LOGS", "1")},
      {"no colour-code file, no argument", "", "", SettingsFile("LOGS", "1")},
      {"no settings file", "TODAY", NumberedColourCodes(), ""},
      {"17 colour codes", "TODAY", seventeen_codes, SettingsFile("LOGS", "1")},
      {"5 settings lines", "TODAY", NumberedColourCodes(), "1\r\n2\r\nLOGS\r\n1\r\nYES\r\n"},
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    if (!c.colour_codes.empty())
      WriteFile("Dayscan.Dat", c.colour_codes);
    if (!c.settings.empty())
      WriteFile("DAYSCAN.CFG", c.settings);
    Console console;
    EXPECT_EQ(RunInProcess(console, c.tail), 0) << c.what;
    ExpectSameScreen(console, FailureScreenCells());
    ExpectCursor(console, 6, 1, 3, 0);
    EXPECT_FALSE(FileExists("TODAY.BBS")) << c.what;
  }
}

TEST(RunTest, MissingOutputDirectoryShowsTheOutputPathScreen) {
  ScopedTempDir dir;
  WriteBoard();
  Console console;
  EXPECT_EQ(RunInProcess(console, "NODIR\\TODAY"), 0);
  ExpectSameScreen(console, OutputPathScreenCells());
  ExpectCursor(console, 4, 1, 3, 0);
  EXPECT_FALSE(FileExists("NODIR"));
}

TEST(RunTest, MissingLogDirectoryLeavesTheHeadingOnly) {
  ScopedTempDir dir;
  WriteBoard("2", "NOLOGS\\");
  Console console;
  EXPECT_EQ(RunInProcess(console, "today"), 0);
  ExpectSameScreen(console, OutputPathScreenCells());
  EXPECT_EQ(ReadFile("TODAY.BBS"),
            "\r\n<1>#   Caller            From                  Call  Baud  Time Msgs Ups Dns "
            "Flags\r\n<2>" + std::string(79, '\xC4') + "\r\n");
}

TEST(RunTest, RefusedBulletinIsAttemptedAgainWithinTheBound) {
  ScopedTempDir dir;
  WriteBoard();
  MakeDirectory("TODAY.BBS");
  Console console;
  Waits waits;
  waits.Attach(console);
  EXPECT_EQ(RunInProcess(console, "today"), 0);
  ExpectSameScreen(console, OutputPathScreenCells());
  EXPECT_EQ(waits.bells, 3);   // one output-path screen per attempt
  EXPECT_EQ(waits.pauses, 4);  // start-up, opening, and between the attempts
  EXPECT_TRUE(std::filesystem::is_directory("TODAY.BBS"));
  EXPECT_FALSE(FileExists("DAYSCAN.TMP"));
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
    report = RowText(console, 1) + RowText(console, 3);
    return status;
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.report, RowText(OutputPathScreenCells().console, 1) +
                              RowText(OutputPathScreenCells().console, 3));
  EXPECT_EQ(ReadFile("TODAY.BBS"), "yesterday's bulletin\r\n");
  EXPECT_FALSE(FileExists("DAYSCAN.TMP"));
}

// A RIP bulletin that cannot be written ends the run as usual, with one
// line below the status screen, however the run reached its finishing step.
TEST(RunTest, RefusedRipBulletinIsReportedInOneLine) {
  struct Case {
    const char* what;
    const char* log;
  } cases[] = {
      {"after the scan", "no records\r\n"},
      {"after error recovery",
       "----------------------------------------\r\n"
       "14:05 JOHN [12 - TOWN at 2400 on 06/14/94 14:05:00\r\n"},
  };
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
    EXPECT_EQ(RunInProcess(console, "today"), 0);
    EXPECT_EQ(RowText(console, 8).substr(48, 21), "That's All Folks!!!! ");
    EXPECT_EQ(RowText(console, 12).substr(0, 62),
              "DAYSCAN: RIP bulletin not written: path/file access error (75)");
    EXPECT_EQ(waits.bells, 0);   // no output-path screen
    EXPECT_EQ(waits.pauses, 6);  // start-up, opening, writing, two more attempts, done
    EXPECT_TRUE(std::filesystem::is_directory("TODAY.RIP"));
    EXPECT_NE(ReadFile("TODAY.BBS").find("@PAUSE@"), std::string::npos);
    EXPECT_FALSE(FileExists("DAYSCAN.TMP"));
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

// A log whose last line is a separator line makes the scan read past its end.
TEST(RunTest, MalformedRecordFinishesOnlyWithinTheNodeCount) {
  struct Case {
    const char* node_count;
    bool finished;
  } cases[] = {
      {"1", true},
      {"0", false},    // node 1 lies above a node count below 1
      {"0.5", false},
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    WriteBoard(c.node_count);
    // A header line that cannot be cut: no "]" after the "[".
    WriteFile("LOGS/ACTIVITY.001",
              "----------------------------------------\r\n"
              "14:05 JOHN [12 - TOWN at 2400 on 06/14/94 14:05:00\r\n");
    Console console;
    EXPECT_EQ(RunInProcess(console, "today"), 0);
    if (c.finished) {
      EXPECT_EQ(RowText(console, 8).substr(48, 21), "That's All Folks!!!! ") << c.node_count;
    } else {
      ExpectSameScreen(console, FailureScreenCells());
    }
    EXPECT_EQ(ReadFile("TODAY.BBS").find("No Calls"), std::string::npos) << c.node_count;
  }
}

// Found by fuzzing: a colour code that opens a field fails the totals box,
// and with the last node above a fractional node count the run ends on the
// failure screen in the middle of a bulletin line.
TEST(RunTest, RunEndedMidLineLeavesWholeLines) {
  ScopedTempDir dir;
  std::string codes = NumberedColourCodes();
  codes.replace(codes.find("<16>"), 4, "#");
  WriteFile("Dayscan.Dat", codes);
  WriteFile("DAYSCAN.CFG", SettingsFile("LOGS", "2.5"));
  MakeDirectory("LOGS");
  Console console;
  EXPECT_EQ(RunInProcess(console, "today"), 0);
  ExpectSameScreen(console, FailureScreenCells());
  std::string bulletin = ReadFile("TODAY.BBS");
  EXPECT_EQ(bulletin.substr(bulletin.size() - 11), "<14>\xBA    \r\n");
  EXPECT_EQ(bulletin.find("@PAUSE@"), std::string::npos);
}

}  // namespace
}  // namespace dayscan
