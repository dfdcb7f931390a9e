// The options that set the run's day: read off the command tail, and whole
// runs with them, each compared with a plain run on that day.

#include "run/day_option.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/system/date.h"
#include "run/run.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

// The option must match as a whole word: "--dates" and "-yesterday" stay in the tail untouched.
// After "--date" the next word is taken as the date even when it is none, so "--date disp/today"
// leaves nothing over, while "--date 02/30/95 disp/today" is refused but still leaves
// "disp/today".
TEST(ReadDayOption, OptionsDatesAndWhatIsLeft) {
  struct Case {
    const char* tail;
    const char* rest;
    bool yesterday;
    const char* stamp;  // of the date named, "" for none
    const char* refused;
  } cases[] = {
      {"disp/today", "disp/today", false, "", ""},
      {"--yesterday disp/today", "disp/today", true, "", ""},
      {"--YESTERDAY  disp/today", "disp/today", true, "", ""},
      {"--yesterday", "", true, "", ""},
      {"--date 06/14/94 disp/today", "disp/today", false, "06/14/94", ""},
      {"--Date 1994-06-14 disp/today", "disp/today", false, "06/14/94", ""},
      {"--date  06/14/94   disp/today", "disp/today", false, "06/14/94", ""},
      {"--date 06/14/94", "", false, "06/14/94", ""},
      {"--date", "", false, "", "--date: the date is missing (MM/DD/YY or YYYY-MM-DD)"},
      {"--date disp/today", "", false, "",
       "--date disp/today: no such day (MM/DD/YY or YYYY-MM-DD)"},
      {"--date 02/30/95 disp/today", "disp/today", false, "",
       "--date 02/30/95: no such day (MM/DD/YY or YYYY-MM-DD)"},
      {"--dates 06/14/94 disp/today", "--dates 06/14/94 disp/today", false, "", ""},
      {"-yesterday disp/today", "-yesterday disp/today", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    DayOption option = ReadDayOption(c.tail);
    EXPECT_EQ(option.rest, c.rest);
    EXPECT_EQ(option.yesterday, c.yesterday);
    // Both spellings of a date are compared through one stamp, so "1994-06-14" must also give
    // "06/14/94"; an absent date compares as empty.
    EXPECT_EQ(option.date ? MakeTodayStamp(*option.date) : "", c.stamp);
    EXPECT_EQ(option.refused, c.refused);
  }
}

// One caller's log record, from logon to logoff. Only the name, the date and the minutes vary
// between callers.
std::string Record(const char* name, const char* stamp, const char* minutes) {
  return std::string(
             "----------------------------------------------------------------------\r\n"
             "08:15 ") +
         name + " [2] - SPRINGFIELD, IL at 14400 on " + stamp +
         " 08:15:09\r\n08:20 Message left in conference 0\r\n08:38 Logged: " + minutes +
         " min, was online\r\n";
}

// Callers on three days, the last of them in a new year.
void WriteBoardOfThreeDays() {
  WriteFile("Dayscan.Dat", NumberedColourCodes());
  WriteFile("DAYSCAN.CFG", SettingsFile("LOGS", "2"));
  MakeDirectory("LOGS");
  // The minutes differ in all five records, and both nodes have a caller on 12/31/94 and on
  // 01/01/95.
  WriteFile("LOGS/ACTIVITY.001", Record("NIGHT OWL", "12/30/94", "30") +
                                     Record("EARLY BIRD", "12/31/94", "12") +
                                     Record("NEW YEAR", "01/01/95", "7"));
  WriteFile("LOGS/ACTIVITY.002",
            Record("SECOND NODE", "12/31/94", "41") + Record("SECOND NODE", "01/01/95", "3"));
}

// A row of the screen without the blanks after its text.
std::string Shown(const Console& console, int row) {
  std::string text = RowText(console, row);
  // On a blank row find_last_not_of returns npos, and adding 1 wraps it to 0, so the whole text is
  // erased.
  return text.erase(text.find_last_not_of(' ') + 1);
}

// The bulletin that a run with `tail` writes on `today`.
std::string BulletinOf(const std::string& tail, Date today) {
  // Each call works in its own temporary directory, and the bulletin is read before that directory
  // goes out of scope.
  ScopedTempDir dir;
  WriteBoardOfThreeDays();
  Console console;
  // Row 12 is where ReportFailure writes its line, so a failed run can show its cause in the test
  // output.
  EXPECT_EQ(RunInProcess(console, tail, today), 0) << Shown(console, 12);
  return ReadFile("TODAY.BBS");
}

// The expected bulletin comes from a plain run whose system date is 12/31/94. The option runs must
// reproduce it exactly, whether the system date is the day after, the same day or one in 2027.
TEST(DayOptionRun, TheBulletinOfAPlainRunOnThatDay) {
  const Date new_year{1, 1, 1995};
  const Date new_years_eve{12, 31, 1994};
  const std::string of_new_years_eve = BulletinOf("today", new_years_eve);
  // These two checks give the comparison below its meaning: the bulletin carries the wanted day's
  // totals, and a run on the next day writes a different one.
  ASSERT_NE(of_new_years_eve.find("Totals For 12/31/94"), std::string::npos) << of_new_years_eve;
  ASSERT_NE(of_new_years_eve, BulletinOf("today", new_year));
  struct Case {
    const char* tail;
    Date today;
  } cases[] = {
      {"--yesterday today", new_year},          {"--YESTERDAY today", new_year},
      {"--date 12/31/94 today", new_year},      {"--date 1994-12-31 today", Date{6, 14, 2027}},
      {"--date 12/31/94 today", new_years_eve},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    EXPECT_EQ(BulletinOf(c.tail, c.today), of_new_years_eve);
  }
}

// Each tail must end on the syntax screen with status 2. "--yesterday" alone leaves an empty
// output name, which shows no cause. Only one option is read, so "--yesterday --date 12/31/94
// today" leaves "--date 12/31/94 today" as the output name, and that is refused for its blanks.
TEST(DayOptionRun, ADayThatCannotBeReadIsRefusedAndNothingWritten) {
  struct Case {
    const char* tail;
    int cause_row;  // 0: the syntax screen without a cause
    const char* cause;
  } cases[] = {
      {"--date 02/29/95 today", 11, "--date 02/29/95: no such day (MM/DD/YY or YYYY-MM-DD)"},
      {"--date 1994-13-01 today", 11, "--date 1994-13-01: no such day (MM/DD/YY or YYYY-MM-DD)"},
      {"--date 12/31/1994 today", 11, "--date 12/31/1994: no such day (MM/DD/YY or YYYY-MM-DD)"},
      {"--date today", 11, "--date today: no such day (MM/DD/YY or YYYY-MM-DD)"},
      {"--date", 11, "--date: the date is missing (MM/DD/YY or YYYY-MM-DD)"},
      {"--yesterday", 0, ""},
      {"--yesterday --date 12/31/94 today", 11,
       "--date 12/31/94 today: one name only, without blanks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    ScopedTempDir dir;
    WriteBoardOfThreeDays();
    // Taken once the board's own files exist, so a difference after the run can only come from the
    // run.
    const std::vector<std::string> before = DirectoryListing();
    Console console;
    EXPECT_EQ(RunInProcess(console, c.tail, Date{1, 1, 1995}), 2);
    // SyntaxScreen moves the cursor to row 2 and prints an empty line before this text, which puts
    // it on row 3.
    EXPECT_EQ(Shown(console, 3), "Command Line Error.  No output file specified!");
    if (c.cause_row != 0) {
      EXPECT_EQ(Shown(console, c.cause_row), c.cause);
    }
    EXPECT_EQ(DirectoryListing(), before);
  }
}

}  // namespace
}  // namespace dayscan
