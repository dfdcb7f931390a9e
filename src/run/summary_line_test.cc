// The line that closes the plain final screen, through the built program
// with its output to a file, as cron or a timer runs it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/console/console.h"
#include "platform/system/date.h"
#include "run/summary_line.h"
#include "state/run_state.h"
#include "testing/test_program.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

// Gives the opening of a caller's record, dated today because the built program takes the day from
// the clock. Used alone, with no "Logged:" line after it, it stands for a caller still on line,
// who is left out of the callers listed.
std::string Header(const std::string& name) {
  return "----------------------------------------\r\n08:15 " + name +
         " [2] - SPRINGFIELD, IL at 14400 on " + MakeTodayStamp(LocalDate()) + " 08:15:09\r\n";
}

// Closes the record that Header opens, so its caller counts as listed unless an exclusion list
// names him.
std::string Record(const std::string& name) {
  return Header(name) + "08:38 Logged: 23 min, was online 23 min\r\n";
}

// Two nodes with a caller each; yesterday's bulletins in place.
void WriteBoard() {
  WriteFile("Dayscan.Dat", NumberedColourCodes());
  // Two nodes here and two log files below give the "2 of 2 node logs read" that most cases
  // expect; the case with a node count of 3 gets "2 of 3".
  WriteFile("DAYSCAN.CFG", SettingsFile("LOGS", "2"));
  MakeDirectory("LOGS");
  WriteFile("LOGS/ACTIVITY.001", Record("FIRST CALLER"));
  WriteFile("LOGS/ACTIVITY.002", Record("NIGHT OWL"));
  // This exact text is the mark by which the test later tells an untouched bulletin from a new
  // one. No DAYSCAN.RIP is written, so the old TODAY.RIP stays unless a case adds that template.
  WriteFile("TODAY.BBS", "yesterday\r\n");
  WriteFile("TODAY.RIP", "yesterday\r\n");
}

void DeleteTestFile(const char* name) {
  std::remove(name);
}

// Carriage returns go first, then one closing line end; with that left in place, the search below
// would stop at it and return an empty string. "a\r\nb\r\n" becomes "a\nb" and gives "b".
std::string LastLine(std::string text) {
  std::erase(text, '\r');
  if (!text.empty() && text.back() == '\n')
    text.pop_back();
  // With no line end in the text, rfind gives npos, and npos + 1 wraps to 0, so the whole text is
  // returned.
  return text.substr(text.rfind('\n') + 1);
}

TEST(SummaryLineTest, SaysWhatTheRunDid) {
  const std::string day = MakeTodayStamp(LocalDate());
  struct Case {
    const char* what;
    std::function<void()> change;  // made to the board of two callers
    // Without the "dayscan summary: " that the loop puts before it.
    std::string line;
    // False both when the bulletin was replaced and when there is none.
    bool kept;  // yesterday's text bulletin is still there
  } cases[] = {
      {"a normal run with a RIP template",
       [] { WriteFile("DAYSCAN.RIP", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n"); },
       "2 callers of " + day +
           " listed, 2 of 2 node logs read, left out 0 callers still on line; "
           "TODAY.BBS replaced, TODAY.RIP replaced",
       false},
      {"a caller on line at node 2, no RIP template",
       [] { WriteFile("LOGS/ACTIVITY.002", Record("NIGHT OWL") + Header("STILL HERE")); },
       "2 callers of " + day +
           " listed, 2 of 2 node logs read, left out 1 caller still on line; "
           "TODAY.BBS replaced, TODAY.RIP kept",
       false},
      {"one node of three missing", [] { WriteFile("DAYSCAN.CFG", SettingsFile("LOGS", "3")); },
       "2 callers of " + day +
           " listed, 2 of 3 node logs read, left out 0 callers still on line; "
           "TODAY.BBS replaced, TODAY.RIP kept",
       false},
      {"an exclusion list naming one of the two",
       [] { WriteFile("DAYSCAN.EXC", "; the sysop\r\nnight owl\r\n"); },
       "1 caller of " + day +
           " listed, 2 of 2 node logs read, left out 0 callers still on line, 1 caller by "
           "DAYSCAN.EXC; TODAY.BBS replaced, TODAY.RIP kept",
       false},
      {"an exclusion list naming nobody of today",
       [] { WriteFile("DAYSCAN.EXC", "SOMEBODY ELSE\r\n"); },
       "2 callers of " + day +
           " listed, 2 of 2 node logs read, left out 0 callers still on line, 0 callers by "
           "DAYSCAN.EXC; TODAY.BBS replaced, TODAY.RIP kept",
       false},
      {"no old bulletins and no RIP template",
       [] {
         // The text bulletin is still "replaced" with no old one there, since the word follows the
         // run's flag; the RIP one, neither written nor found, is "none".
         DeleteTestFile("TODAY.BBS");
         DeleteTestFile("TODAY.RIP");
       },
       "2 callers of " + day +
           " listed, 2 of 2 node logs read, left out 0 callers still on line; "
           "TODAY.BBS replaced, TODAY.RIP none",
       false},
      {"a run that ends on a failure while it finishes, no old RIP bulletin",
       [] {
         DeleteTestFile("TODAY.RIP");
         // Both logs are read and both callers counted before the huge number of minutes ends the
         // run, hence "found" with "2 of 2".
         WriteFile("LOGS/ACTIVITY.002",
                   Header("NIGHT OWL") + "09:07 Logged: 1044444444444444444 min, was online\r\n");
       },
       "2 callers of " + day +
           " found, 2 of 2 node logs read, left out 0 callers still on line; "
           "TODAY.BBS kept, TODAY.RIP none",
       true},
      {"a short settings file", [] { WriteFile("DAYSCAN.CFG", "1\r\n2\r\nLOGS\r\n2\r\nYES\r\n"); },
       "no log read; TODAY.BBS kept, TODAY.RIP kept", true},
      // A bulletin that was not there before and was not written is none,
      // not kept; callers whose bulletin was not put in place are found.
      {"a first run whose configuration is short",
       [] {
         DeleteTestFile("TODAY.BBS");
         DeleteTestFile("TODAY.RIP");
         WriteFile("DAYSCAN.CFG", "1\r\n2\r\nLOGS\r\n2\r\nYES\r\n");
       },
       "no log read; TODAY.BBS none, TODAY.RIP none", false},
      {"a header file that is a directory: nothing put in place",
       [] {
         DeleteTestFile("TODAY.RIP");
         // The run fails after its date is set but before a log is read, so the line gives "0 of
         // 2" and not "no log read".
         MakeDirectory("DAYSCAN.HDR");
       },
       "0 callers of " + day +
           " found, 0 of 2 node logs read, left out 0 callers still on line; "
           "TODAY.BBS kept, TODAY.RIP none",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must come before WriteBoard, whose file names are relative; each case gets a fresh
    // directory, so no change leaks into the next.
    ScopedTempDir dir;
    WriteBoard();
    c.change();
    ProgramResult result = RunProgram(DAYSCAN_EXE, {"today"});
    EXPECT_EQ(LastLine(result.output), "dayscan summary: " + c.line) << result.output;
    // Looks at the file itself, so the summary's wording is not the only evidence.
    EXPECT_EQ(ReadFile("TODAY.BBS") == "yesterday\r\n", c.kept);
  }
  // A command line that names no bulletin says so.
  ScopedTempDir dir;
  // No board is needed: the tail is refused before any settings or logs are read.
  ProgramResult refused = RunProgram(DAYSCAN_EXE, {"disp/"});
  EXPECT_EQ(LastLine(refused.output), "dayscan summary: no log read; no bulletin named");
}

// Callers counted by a run that then put nothing in place: the wording
// alone, from the run's values as such a run leaves them.
TEST(SummaryLineTest, CallersOfABulletinNotPutInPlaceAreFound) {
  // SummaryLine looks on disk for a bulletin that was not replaced: TODAY.BBS is there and is
  // "kept", TODAY.RIP is not and is "none".
  ScopedTempDir dir;
  WriteFile("TODAY.BBS", "yesterday\r\n");
  Console console;
  RunState run(console, Date{1, 4, 2027}, "TODAY");
  run.typed_tail = "today";
  // Left empty, this would turn the line into "no log read" whatever the counts say.
  run.TodayStamp = "01/04/27";
  run.settings.NodeCount = "2";
  run.totals.Calls = 3;
  run.summary.logs_read = 2;
  EXPECT_EQ(SummaryLine(run),
            "dayscan summary: 3 callers of 01/04/27 found, 2 of 2 node logs read, left out 0 "
            "callers still on line; TODAY.BBS kept, TODAY.RIP none");
  // This one flag changes both "found" to "listed" and "kept" to "replaced"; the RIP bulletin has
  // its own flag, so its word stays.
  run.summary.bulletin_replaced = true;
  EXPECT_EQ(SummaryLine(run),
            "dayscan summary: 3 callers of 01/04/27 listed, 2 of 2 node logs read, left out 0 "
            "callers still on line; TODAY.BBS replaced, TODAY.RIP none");
}

}  // namespace
}  // namespace dayscan
