/*
 * Pins the exact bytes of the caller line. The first tests build one caller in memory, write it
 * through WriteCallerLine into an opened bulletin and compare the closed file with a literal line,
 * where marks such as <3> stand in for the colour codes and show where each one lands. Two smaller
 * tests check the template and the node text on their own. The last test runs the whole program on
 * a log holding control bytes and compares its output with that of a harmless twin log.
 */
#include "bulletin/caller_line.h"

#include <gtest/gtest.h>
#include <cstddef>
#include <vector>

#include "bulletin/box_characters.h"
#include "bulletin/bulletin_end.h"
#include "bulletin/bulletin_heading.h"
#include "bulletin/bulletin_test_util.h"
#include "platform/console/console.h"
#include "platform/support/failure.h"
#include "state/records.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

// The baseline that the cases copy and change, so each case shows just the fields it is about.
// FlagLetters is five characters, the width of its field, so nothing is padded or cut there.
CallerEntry NightOwl() {
  CallerEntry caller;
  caller.CallTime = "08:15";
  caller.CallerName = "NIGHT OWL";
  caller.City = "SPRINGFIELD, IL";
  caller.ConnectSpeed = "14400";
  caller.MinutesOn = 23;
  caller.MessagesLeft = 1;
  caller.Uploads = 0;
  caller.Downloads = 2;
  caller.FlagLetters = std::string(kCheckMark) + "C   ";
  return caller;
}

// Each call starts from a fresh BulletinRun, so a CityCodeWidth or caller set by one case cannot
// leak into the next. The returned text includes the line's CR LF.
std::string CallerLine(float node_counter, const CallerEntry& caller) {
  BulletinRun test;
  OpenBulletin(test.run);
  test.run.NodeCounter = node_counter;
  test.run.caller = caller;
  WriteCallerLine(test.run);
  return ClosedBulletin(test.run);
}

// The expected lines are written out in full, because column positions are what matters. The check
// mark's \xFB is a literal of its own: C is a hex digit, so joined to it the escape would read on
// as \xFBC.
TEST(WriteCallerLine, Lines) {
  struct Case {
    const char* what;
    float node;
    CallerEntry caller;
    std::string line;
  };
  std::vector<Case> cases;
  cases.push_back({"plain", 1, NightOwl(),
                   "<3>1   <4>NIGHT OWL         <5>SPRINGFIELD, IL       <6>08:15 <7>14400 "
                   "<8> 23  <9>  1    0   2 <10>\xFB"
                   "C   "});
  {
    // Text fields cut on the right: the name field is 17 wide and keeps "A VERY LONG CALLE", the
    // city field is 21 wide and keeps "SOUTH SPRINGFIELD CEN".
    CallerEntry caller = NightOwl();
    caller.CallerName = "A VERY LONG CALLER NAME";  // 23 characters
    caller.City = "SOUTH SPRINGFIELD CENTER, IL";
    cases.push_back({"name and city cut", 12, caller,
                     "<3>12  <4>A VERY LONG CALLE <5>SOUTH SPRINGFIELD CEN <6>08:15 <7>14400 "
                     "<8> 23  <9>  1    0   2 <10>\xFB"
                     "C   "});
  }
  {
    CallerEntry caller = NightOwl();
    // The two codes @0C@ and @07@ take 8 bytes, so the field grows from 21 to 29. The city is 16
    // characters plus 8 blanks of its own, and 5 more fill it, which makes the 13 blanks expected.
    caller.City = "@0C@RED@07@ CITY" + std::string(8, ' ');
    caller.CityCodeWidth = 8;
    cases.push_back({"two @-codes widen the city by 8", 1, caller,
                     "<3>1   <4>NIGHT OWL         <5>@0C@RED@07@ CITY" + std::string(13, ' ') +
                         " <6>08:15 <7>14400 <8> 23  <9>  1    0   2 <10>\xFB"
                         "C   "});
  }
  {
    CallerEntry caller = NightOwl();
    // The cut falls at 29 bytes with the codes counted, after the blank that follows VERY. The
    // template's own blank comes next, hence two blanks before <6>.
    caller.City = "@0C@RED@07@ CITY OF THE VERY LONG NAME";
    caller.CityCodeWidth = 8;
    cases.push_back({"a widened city is cut by its full width", 1, caller,
                     "<3>1   <4>NIGHT OWL         <5>@0C@RED@07@ CITY OF THE VERY  <6>08:15 "
                     "<7>14400 <8> 23  <9>  1    0   2 <10>\xFB"
                     "C   "});
  }
  {
    CallerEntry caller = NightOwl();
    // Four digits do not fit the three-wide field, so "%" and all the digits are written and the
    // rest of the line moves right by two columns.
    caller.MinutesOn = 1234;
    caller.FlagLetters = "  DF ";
    cases.push_back({"more than 999 minutes", 1, caller,
                     "<3>1   <4>NIGHT OWL         <5>SPRINGFIELD, IL       <6>08:15 <7>14400 "
                     "<8>%1234  <9>  1    0   2 <10>  DF "});
  }
  {
    CallerEntry caller = NightOwl();
    // Halves round away from zero, so 2.5 minutes shows as 3. Node 100 fills its three-wide field
    // exactly.
    caller.MinutesOn = 2.5f;
    caller.MessagesLeft = 12;
    caller.Uploads = 3;
    caller.Downloads = 0;
    caller.FlagLetters = "    N";
    cases.push_back({"node 100, counts rounded", 100, caller,
                     "<3>100 <4>NIGHT OWL         <5>SPRINGFIELD, IL       <6>08:15 <7>14400 "
                     "<8>  3  <9> 12    3   0 <10>    N"});
  }
  ScopedTempDir dir;
  // The expected lines carry no line end; it is added here once for all cases.
  for (const Case& c : cases)
    EXPECT_EQ(CallerLine(c.node, c.caller), c.line + kCrLf) << c.what;
}

TEST(WriteCallerLine, ColourCodeWithFieldFailsAndKeepsThePart) {
  ScopedTempDir dir;
  BulletinRun test;
  // Colour codes are part of the template, so the "#" in this one becomes a numeric field ahead of
  // the name. The node is written, then the name, a text, meets that field and the line fails with
  // kTypeMismatch.
  test.run.colour_codes.entries[4 - 1] = "@#4@";
  OpenBulletin(test.run);
  test.run.NodeCounter = 1;
  test.run.caller = NightOwl();
  try {
    WriteCallerLine(test.run);
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code, kTypeMismatch);
  }
  // Finishing the bulletin after it, as error recovery does, puts the rule
  // right after the part of the line that was written.
  SplitMinutes(test.run);
  test.run.settings.ShowTotals = "NO";
  WriteBulletinEnd(test.run);
  std::string bulletin = ClosedBulletin(test.run);
  // The failed line gets no CR LF, so the closing rule continues it: the node padded to three, a
  // blank, the "@" before the "#", then the rule.
  EXPECT_EQ(bulletin.substr(0, bulletin.find(kCrLf)), "<3>1   @<2>" + Rule(79));
}

// A negative width must act like zero and never narrow the City field. A width of 8 makes the
// template exactly 8 characters longer.
TEST(CallerLineTemplate, Widening) {
  ColourCodeTable codes = MarkedColourCodes();
  const std::string plain =
      "<3>\\ \\ <4>\\               \\ <5>\\                   \\ <6>\\   \\ <7>\\   \\ "
      "<8>###  <9>###  ### ### <10>\\   \\";
  EXPECT_EQ(CallerLineTemplate(codes, 0), plain);
  EXPECT_EQ(CallerLineTemplate(codes, -3), plain);
  EXPECT_EQ(CallerLineTemplate(codes, 8).size(), plain.size() + 8);
}

// The node fills a text field, which aligns left, so a leading blank in its text would shift the
// digit: "1" has to give "1  ".
TEST(NodeNumber, DecimalWithoutBlanks) {
  EXPECT_EQ(NodeNumber(1), "1");
  EXPECT_EQ(NodeNumber(12), "12");
  EXPECT_EQ(NodeNumber(100), "100");
}

// What a caller put into a log must not act on the terminals of the
// callers shown the bulletin: every byte a terminal acts on becomes "?",
// so each line is the one the same log with "?" in their place gives.
TEST(WriteCallerLine, ControlBytesFromTheLogBecomeQuestionMarks) {
  const std::string kEscape = "\x1b";
  const std::string kClearScreen = kEscape + "[2J";
  const std::string kCursorHome = kEscape + "[H";
  const std::string kSetTitle = kEscape + "]0;OWNED\a";
  const std::string kCr = "\r", kBs = "\b", kBel = "\a", kDel = "\x7f";
  // Built by count, since a "\0" literal would convert to an empty string.
  const std::string kNul(1, '\0');
  struct Case {
    const char* field;
    std::string time, name, city, speed;  // speed: 5 bytes, right-aligned
  } cases[] = {
      {"CallTime", kClearScreen + kCr, "ANN", "TOWN", " 2400"},
      {"CallTime", kNul + kDel + kBs + kBel + ":", "ANN", "TOWN", " 2400"},
      {"CallerName", "14:05", kSetTitle + "BOB" + kBs + kBs, "TOWN", " 2400"},
      {"CallerName", "14:05", "AN" + kCr + "N" + kNul + kDel, "TOWN", " 2400"},
      {"City", "14:05", "ANN", kCursorHome + kClearScreen + "TOWN" + kDel + kCr, " 2400"},
      {"City", "14:05", "ANN", "@0E@TO" + kBel + "WN" + kBs + kNul, " 2400"},
      {"ConnectSpeed", "14:05", "ANN", "TOWN", kEscape + kNul + kDel + kBs + kBel},
      {"ConnectSpeed", "14:05", "ANN", "TOWN", " 2" + kCr + "00"},
  };
  // Every run gets its own directory, so the second bulletin cannot pick up files of the first.
  // The result joins the text and RIP bulletins with "|", so one comparison covers both. The RIP
  // template has eight lines, the fewest that are accepted.
  auto run_on = [](const Case& c) {
    ScopedTempDir dir;
    WriteFile("Dayscan.Dat", NumberedColourCodes());
    WriteFile("DAYSCAN.CFG", SettingsFile("LOGS", "1"));
    WriteFile("DAYSCAN.RIP", "R1\r\nR2\r\nR3\r\nR4\r\nR5\r\nR6\r\nR7\r\nR8\r\n");
    MakeDirectory("LOGS");
    WriteFile("LOGS/ACTIVITY.001", "------------------\r\n" + c.time + " " + c.name + " [1] - " +
                                       c.city + " at " + c.speed +
                                       " on 06/14/94 14:05:00\r\n"
                                       "14:09 Logged: 4 min, was on\r\n");
    Console console;
    RunInProcess(console, "TODAY");
    return ReadFile("TODAY.BBS") + "|" + ReadFile("TODAY.RIP");
  };
  auto shown_safely = [](std::string text) {
    for (char& byte : text) {
      // The cast matters where char is signed: bytes from 128 up would be negative there, count as
      // below 32 and be replaced too.
      if (static_cast<unsigned char>(byte) < 32 || byte == 127)
        byte = '?';
    }
    return text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    std::string written = run_on(c);
    Case plain{c.field, shown_safely(c.time), shown_safely(c.name), shown_safely(c.city),
               shown_safely(c.speed)};
    EXPECT_EQ(written, run_on(plain));
    // Two runs that both list nobody would compare equal as well, so this and the next check make
    // sure a real bulletin with the caller was written.
    EXPECT_NE(written.find("@PAUSE@"), std::string::npos);
    EXPECT_EQ(written.find("No Calls"), std::string::npos) << "the caller is listed";
    for (std::size_t at = 0; at < written.size(); ++at) {
      auto byte = static_cast<unsigned char>(written[at]);
      // CR and LF pass only as a pair, so a lone CR from the log is caught. At the last byte, at +
      // 1 equals size(), where std::string yields a NUL instead of reading past its end.
      bool line_end = (byte == '\r' && written[at + 1] == '\n') ||
                      (byte == '\n' && at > 0 && written[at - 1] == '\r');
      EXPECT_TRUE((byte >= 32 && byte != 127) || line_end) << "byte " << int{byte} << " at " << at;
    }
  }
}

}  // namespace
}  // namespace dayscan
