/*
 * Runs caller records through the parser and compares the listed callers, the day totals and the
 * name shown on the screen. The two text cutters, for the connect speed and the minutes, are
 * called directly. The other tests write whole logs to a temporary directory and scan them with
 * ScanTestLogs, so finding the header is part of what they exercise. Most tests are tables of
 * cases built on one worked example, whose expected caller and totals come from ExampleCaller and
 * ExampleTotals. A change to the example's activity lines must therefore be carried over into both
 * helpers.
 */
#include "scan/parse_caller_record.h"

#include <gtest/gtest.h>
#include <cstdint>

#include "scan/scan_node_logs.h"
#include "scan/scan_test_util.h"
#include "state/records.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

constexpr char kSeparator[] = "----------------------------------------";
// The tail " on 03/14/95 14:05:00" is 21 characters long, so the five of "14400" begin 26 before
// the end, where the first speed window begins. Changing the length of date or time moves the
// speed out of the window.
constexpr char kJohnDoe[] = "14:05 JOHN DOE [12] - ANYTOWN, ST at 14400 on 03/14/95 14:05:00";
// Here "local" begins 23 characters before the end, since only a blank, the date and the time
// follow it. The first window yields "on lo", and its "on" sends the parser to the second window.
constexpr char kSysop[] = "09:00 SYSOP [1] - HOME on local 03/14/95 09:00:00";
constexpr char kOldTimer[] = "14:05 OLD TIMER [3] - SMALLVILLE at 300 on 03/14/95 14:05:00";
// The city holds four "@", so the parser gives it a code width of 2 * 4 = 8 and appends eight
// blanks.
constexpr char kJaneDoe[] = "14:05 JANE DOE [7] - @0B@SPRINGFIELD@07@ at 2400 on 03/14/95 14:05:00";

// The activity lines of the worked example record.
std::string ExampleRecord(std::string_view header) {
  // Each line between header and closing line sets off one keyword, so the caller ends with one
  // message, one upload, one download, a door letter and a one-liner mark. The last line holds
  // "Logged", which ends the record, and "20 min, " before its first "w" gives 20 minutes.
  return LogLines({kSeparator, header, "14:07 DOOR #: 3 opened", "14:12 ONELINER: Hello all",
                   "14:15 Message left in conference 0", "14:18 NEWGAME.ZIP uploaded",
                   "14:20 UTILS.ZIP downloaded", "14:25 Logged: 20 min, was online 20 min"});
}

// The caller of the worked example's activity lines under the given header.
CallerEntry ExampleCaller(std::string time, std::string name, std::string city,
                          std::int16_t code_width, std::string speed) {
  CallerEntry caller;
  caller.CallTime = time;
  caller.CallerName = name;
  caller.City = city;
  caller.CityCodeWidth = code_width;
  caller.ConnectSpeed = speed;
  caller.MinutesOn = 20;
  caller.MessagesLeft = 1;
  caller.Uploads = 1;
  caller.Downloads = 1;
  caller.OneLinerMark = "\xFB";
  caller.DoorLetter = "D";
  // Five places in fixed order: one-liner mark, carrier, door, forced, new user. An unset letter
  // becomes a blank, so "D" stands third and two blanks follow it.
  caller.FlagLetters = "\xFB D  ";
  return caller;
}

// The day's counters after the worked example's caller, with its speed class.
DayTotals ExampleTotals(DayTotals speed_class) {
  // The caller passes in only the speed counter, because that is the one total that depends on the
  // header. A local or 300 caller has no counter of its own and passes an empty DayTotals.
  DayTotals totals = speed_class;
  totals.MinutesUsed = 20;
  totals.Calls = 1;
  totals.MessagesPosted = 1;
  totals.UploadCount = 1;
  totals.DownloadCount = 1;
  return totals;
}

// The name as the screen field of 20 characters holds it: resize fills a shorter name with blanks
// and would cut a longer one.
std::string Padded(std::string_view name) {
  std::string field(name);
  field.resize(20, ' ');
  return field;
}

// Covers both windows and the rewriting of their text. With the seconds missing from the time, the
// first window slides to " at 2", trimmed to "at 2": the place is fixed and no search for the
// number is made. A line shorter than the window is read from its start.
TEST(ConnectSpeed, WindowsNearTheEndOfTheHeaderLine) {
  struct Case {
    std::string_view header;
    std::string_view speed;
  } cases[] = {
      {kJohnDoe, "14400"},
      {kSysop, "LOCAL"},   // window A "on lo" holds "on", window B "local"
      {kOldTimer, "300"},  // "t 300"
      {kJaneDoe, "2400"},  // " 2400", trimmed
      {"14:05 A [1] - B at 28800 on 03/14/95 14:05:00", "28800"},
      {"14:05 A [1] - B at 1200 on 03/14/95 14:05:00", "1200"},
      // The speed must stand right-aligned 21 characters before the end.
      {"14:05 A [1] - B at 2400 on 03/14/95 14:05", "at 2"},
      {"14:05 A [1] - B at loc on 03/14/95 14:05:00", "LOCAL"},  // "loc" in window A
      {"at 2400 on", "at 24"},                                   // shorter than both windows
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    EXPECT_EQ(ConnectSpeedOf(c.header), c.speed);
  }
}

// The character after the colon is dropped unseen, so "Logged:20" loses its "2". The text may be
// empty when "w" follows at once; that is a valid result here, not a failure.
TEST(MinutesText, AfterLoggedColonAndOneCharacterUpToTheFirstW) {
  struct Case {
    std::string_view closing;
    std::string_view minutes;
  } cases[] = {
      {"14:25 Logged: 20 min, was online 20 min", "20 min, "},
      {"14:25 Logged:20 min, was online", "0 min, "},  // the "2" is skipped
      {"14:25 Logged: w", ""},
      {"Logged: 5 w Logged: 7 w", "5 "},  // the first "Logged:" counts
      {"14:25 Logged:xw", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closing);
    EXPECT_EQ(MinutesText(c.closing), c.minutes);
  }
}

// Shows which results depend on the header and which on the setting. A local logon under "NO"
// leaves no caller and no totals, while the activity lines are the same in each case.
TEST(ParseCallerRecord, WorkedExampleAndItsVariations) {
  struct Case {
    std::string_view header;
    std::string_view include_local;
    bool listed;
    CallerEntry caller;  // the listed caller's values
    DayTotals totals;
  } cases[] = {
      {kJohnDoe, "YES", true, ExampleCaller("14:05", "JOHN DOE ", "ANYTOWN, ST", 0, "14400"),
       ExampleTotals(DayTotals{.Calls14400 = 1})},
      {kSysop, "YES", true, ExampleCaller("09:00", "SYSOP ", "HOME", 0, "LOCAL"),
       ExampleTotals(DayTotals{})},
      {kSysop, "NO", false, CallerEntry{}, DayTotals{}},
      // Only exactly "NO" leaves local logons out.
      {kSysop, "no", true, ExampleCaller("09:00", "SYSOP ", "HOME", 0, "LOCAL"),
       ExampleTotals(DayTotals{})},
      {kSysop, "NO ", true, ExampleCaller("09:00", "SYSOP ", "HOME", 0, "LOCAL"),
       ExampleTotals(DayTotals{})},
      // A caller who is not local is listed whatever the setting says.
      {kOldTimer, "NO", true, ExampleCaller("14:05", "OLD TIMER ", "SMALLVILLE", 0, "300"),
       ExampleTotals(DayTotals{})},
      {kJaneDoe, "YES", true,
       ExampleCaller("14:05", "JANE DOE ", "@0B@SPRINGFIELD@07@        ", 8, "2400"),
       ExampleTotals(DayTotals{.Calls2400 = 1})},
  };
  for (const Case& c : cases) {
    // The brackets make the trailing blank of the setting "NO " visible in a failure message.
    SCOPED_TRACE(std::string(c.header) + " IncludeLocal [" + std::string(c.include_local) + "]");
    ScopedTempDir dir;
    WriteTestLog(1, ExampleRecord(c.header));
    ScanOutcome outcome = ScanTestLogs("1", c.include_local);
    EXPECT_FALSE(outcome.failure);
    // An ASSERT, because listed[0] is read next and must exist.
    ASSERT_EQ(outcome.listed.size(), c.listed ? 1u : 0u);
    if (c.listed) {
      EXPECT_EQ(DescribeCaller(outcome.listed[0]), DescribeCaller(c.caller));
    }
    EXPECT_EQ(DescribeTotals(outcome.totals), DescribeTotals(c.totals));
    // The name is shown also for a caller who is left out.
    std::string_view header = c.header;
    // The name runs from the seventh character, past the time and its blank, up to the "[", so it
    // keeps the blank before the bracket: "SYSOP " for the local logon.
    EXPECT_EQ(outcome.shown_name, Padded(header.substr(6, header.find('[') - 6)));
  }
}

// Keywords are gathered as one bit each per line, so a repeat within a line adds nothing, while
// "uploaded" and "UPLOADED" are separate bits and add two. They are applied before the check for
// "Logged", so the closing line counts too. The expected "\xFB" is split from "CDFN" because C, D
// and F are hex digits and would otherwise be read into the escape.
TEST(ParseCallerRecord, ActivityLineKeywords) {
  struct Case {
    const char* what;
    std::string log;  // activity lines after the worked example's header
    float messages, uploads, downloads;
    std::string_view flags;
    float new_users;
  } cases[] = {
      {"uploaded and UPLOADED in one line count twice",
       LogLines({"A uploaded, B UPLOADED", "Logged: 1 w"}), 0, 2, 0, "     ", 0},
      {"a keyword twice in one line counts once",
       LogLines({"A uploaded, B uploaded", "left in left in", "Logged: 1 w"}), 1, 1, 0, "     ", 0},
      {"every line counts", LogLines({"left in 1", "left in 2", "x downloaded", "Logged: 1 w"}), 2,
       0, 1, "     ", 0},
      {"the five letters in their order",
       LogLines(
           {"user added", "EXCEEDED", "DOOR #: 1", "CARRIER lost", "ONELINER: hi", "Logged: 1 w"}),
       0, 0, 0,
       "\xFB"
       "CDFN",
       1},
      {"user added on the closing line", LogLines({"Logged: 1 w user added"}), 0, 0, 0, "    N", 1},
      {"each user added line counts", LogLines({"user added", "user added", "Logged: 1 w"}), 0, 0,
       0, "    N", 2},
      {"keywords tell letter case apart",
       LogLines({"Uploaded", "DOWNLOADED", "Left in", "door #:", "carrier", "logged off",
                 "Logged: 1 w"}),
       0, 0, 0, "     ", 0},
      {"keywords on the closing line count",
       LogLines({"Logged: 1 was downloaded, left in, CARRIER"}), 1, 0, 1, " C   ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    WriteTestLog(1, LogLines({kSeparator, kJohnDoe}) + c.log);
    ScanOutcome outcome = ScanTestLogs("1");
    EXPECT_FALSE(outcome.failure);
    ASSERT_EQ(outcome.listed.size(), 1u);
    const CallerEntry& caller = outcome.listed[0];
    EXPECT_EQ(caller.MessagesLeft, c.messages);
    EXPECT_EQ(caller.Uploads, c.uploads);
    EXPECT_EQ(caller.Downloads, c.downloads);
    EXPECT_EQ(caller.FlagLetters, c.flags);
    // The letter "N" is set once per caller, but this total grows with each line that holds the
    // keyword, so two lines give one "N" and a count of 2.
    EXPECT_EQ(outcome.totals.NewUsers, c.new_users);
    EXPECT_EQ(outcome.totals.MessagesPosted, c.messages);
    EXPECT_EQ(outcome.totals.UploadCount, c.uploads);
    EXPECT_EQ(outcome.totals.DownloadCount, c.downloads);
  }
}

// Follows the minutes from closing line to number. Blanks and tabs inside the digits are skipped,
// so "1 5" reads as 15, and text that holds no number gives 0 instead of a failure.
TEST(ParseCallerRecord, MinutesOnTheClosingLine) {
  struct Case {
    std::string_view closing;
    float minutes;
  } cases[] = {
      {"14:25 Logged: 20 min, was online 20 min", 20},
      {"14:25 Logged:20 min, was online", 0},  // the "2" is skipped, "0" remains
      {"14:25 Logged: 1 5 min, was online", 15},
      {"14:25 Logged: \t2\t7 min, was", 27},
      {"14:25 Logged: 2.5 min, was", 2.5f},
      {"14:25 Logged: -3 min, was", -3},
      {"14:25 Logged: none, was", 0},
      {"14:25 Logged: w", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closing);
    ScopedTempDir dir;
    WriteTestLog(1, LogLines({kSeparator, kJohnDoe, c.closing}));
    ScanOutcome outcome = ScanTestLogs("1");
    EXPECT_FALSE(outcome.failure);
    ASSERT_EQ(outcome.listed.size(), 1u);
    // Exact comparison works for these floats: the whole numbers and 2.5 have exact binary forms.
    EXPECT_EQ(outcome.listed[0].MinutesOn, c.minutes);
    EXPECT_EQ(outcome.totals.MinutesUsed, c.minutes);
  }
}

// The expected values show how far the parser got. The name is shown once the "[" is found, and
// the speed is counted before the activity lines are read, so a broken closing line leaves
// Calls14400 at 1. Totals are put back only when the log ends inside a record, not on a failure. A
// "Logged" without its colon still ends the record, so the good closing line after it is not read.
TEST(ParseCallerRecord, MalformedRecordEndsTheScan) {
  struct Case {
    const char* what;
    std::string log;
    int code;
    std::string_view shown_name;
    DayTotals totals;  // what the broken record had already counted
  } cases[] = {
      {"the only \"[\" stands in the first 6 characters",
       LogLines({kSeparator, "14[05 JOHN DOE 12] - ANYTOWN at 2400 on 03/14/95 14:05:00"}),
       kIllegalFunctionCall, "", DayTotals{}},
      {"no \"]\" after the \"[\"",
       LogLines({kSeparator, "14:05 JOHN DOE [12 - ANYTOWN at 2400 on 03/14/95 14:05:00"}),
       kIllegalFunctionCall, "JOHN DOE ", DayTotals{}},
      {"fewer than 3 characters after the \"]\"",
       LogLines({kSeparator, "14:05 03/14/95 JOHN DOE [12] -"}), kIllegalFunctionCall,
       "03/14/95 JOHN DOE ", DayTotals{}},
      {"exactly 3 characters after the \"]\"",
       LogLines({kSeparator, "14:05 03/14/95 JOHN DOE [12] - "}), kIllegalFunctionCall,
       "03/14/95 JOHN DOE ", DayTotals{}},
      {"neither \" at \" nor \" on \" after the city",
       LogLines({kSeparator, "14:05 JOHN DOE [12] - ANYTOWN via 2400, 03/14/95 14:05:00"}),
       kIllegalFunctionCall, "JOHN DOE ", DayTotals{}},
      {"\"Logged\" without \"Logged:\"",
       LogLines({kSeparator, kJohnDoe, "14:10 Subject: Logged in twice", "14:25 Logged: 5 w"}),
       kIllegalFunctionCall, "JOHN DOE ", DayTotals{.Calls14400 = 1}},
      {"nothing after \"Logged:\"", LogLines({kSeparator, kJohnDoe, "14:25 Logged:"}),
       kIllegalFunctionCall, "JOHN DOE ", DayTotals{.Calls14400 = 1}},
      {"no \"w\" after \"Logged:\"",
       LogLines({kSeparator, kJohnDoe, "14:25 Logged: 20 min, on line 20 min"}),
       kIllegalFunctionCall, "JOHN DOE ", DayTotals{.Calls14400 = 1}},
      {"minutes beyond single precision",
       LogLines({kSeparator, kJohnDoe, "14:25 Logged: 1E39 min, was"}), kOverflow, "JOHN DOE ",
       DayTotals{.Calls14400 = 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    WriteTestLog(1, c.log);
    // A sound record: had the scan gone on to this log, a caller would be listed and NodeCounter
    // would no longer be 1.
    WriteTestLog(2, ExampleRecord(kJohnDoe));  // never reached
    ScanOutcome outcome = ScanTestLogs("2");
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->code, c.code) << outcome.failure->what;
    EXPECT_EQ(outcome.listed.size(), 0u);
    EXPECT_EQ(outcome.NodeCounter, 1);
    EXPECT_EQ(outcome.shown_name, Padded(c.shown_name));
    EXPECT_EQ(DescribeTotals(outcome.totals), DescribeTotals(c.totals));
  }
}

// The middle record is local and left out under "NO", but only after its header was cut and its
// width set to 8. Neither that width nor the first caller's may carry over to the third record,
// whose city has no "@" and must stay without padding.
TEST(ParseCallerRecord, CityCodeWidthIsEachCallersOwn) {
  ScopedTempDir dir;
  WriteTestLog(1, ExampleRecord(kJaneDoe) +
                      ExampleRecord("09:00 SYSOP [1] - @0C@HOME@07@ on local 03/14/95 09:00:00") +
                      ExampleRecord(kJohnDoe));
  ScanOutcome outcome = ScanTestLogs("1", "NO");
  ASSERT_EQ(outcome.listed.size(), 2u);
  EXPECT_EQ(outcome.listed[0].CityCodeWidth, 8);
  EXPECT_EQ(outcome.listed[1].CityCodeWidth, 0);
  EXPECT_EQ(outcome.listed[1].City, "ANYTOWN, ST");
  EXPECT_EQ(outcome.listed[1].FlagLetters, "\xFB D  ");
}

// The name has 25 letters and a blank. The listed caller keeps all 26 characters, while the screen
// shows the first 20, "A" to "T".
TEST(ParseCallerRecord, LongNameIsCutOnTheScreenOnly) {
  ScopedTempDir dir;
  WriteTestLog(
      1,
      ExampleRecord("14:05 ABCDEFGHIJKLMNOPQRSTUVWXY [12] - ANYTOWN at 2400 on 03/14/95 14:05:00"));
  ScanOutcome outcome = ScanTestLogs("1");
  ASSERT_EQ(outcome.listed.size(), 1u);
  EXPECT_EQ(outcome.listed[0].CallerName, "ABCDEFGHIJKLMNOPQRSTUVWXY ");
  EXPECT_EQ(outcome.shown_name, "ABCDEFGHIJKLMNOPQRST");
}

}  // namespace
}  // namespace dayscan
