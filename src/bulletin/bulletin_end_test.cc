/*
 * Checks the closing lines of the bulletin byte for byte, using colour codes that are plain
 * markers such as "<14>". A shared helper opens the bulletin, splits the minutes, writes the
 * section and reads the closed file back; the text is then cut into lines that the tests pick by
 * index. With the box there are eleven: rule, legend, seven box lines, footer and pause.
 * Overflowing totals go to the split alone, which throws before any line is written.
 */
#include "bulletin/bulletin_end.h"

#include <gtest/gtest.h>
#include <cstddef>
#include <string>
#include <vector>

#include <cmath>
#include <limits>

#include "bulletin/box_characters.h"
#include "bulletin/bulletin_test_util.h"
#include "platform/support/failure.h"
#include "platform/system/date.h"
#include "state/records.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  // CR LF is two bytes, so the next search starts at end + 2. Afterwards from equals the size only
  // if no text is left over: "a\r\nb" gives 3 against a size of 4.
  for (std::size_t end; (end = text.find(kCrLf, from)) != std::string::npos; from = end + 2)
    lines.push_back(text.substr(from, end - from));
  EXPECT_EQ(from, text.size()) << "the last line has no CR LF";
  return lines;
}

std::string ClosingSection(BulletinRun& test) {
  OpenBulletin(test.run);
  SplitMinutes(test.run);
  WriteBulletinEnd(test.run);
  return ClosedBulletin(test.run);
}

const std::string kRuleLine = "<2>" + Rule(79);
const std::string kLegendLine =
    "<11>C <12>= <13>Carrier Dropped  <11>D <12>= <13>Doors  <11>N <12>= <13>New User  "
    "<11>F <12>= <13>Forced Off  <11>" +
    std::string(kCheckMark) + " <12>= <13>Left OneLiner";
// Spelled out in full, so a change to kVersion or kNotice fails the tests that compare this line.
const std::string kFooterLine =
    "@07@           DAYSCAN v2.00 Today's Callers Bulletin for WILDCAT! BBS";
const std::string kPauseLine = "@PAUSE@";

TEST(WriteBulletinEnd, NoCallerDay) {
  ScopedTempDir dir;
  BulletinRun test;
  const std::string frame = std::string("<14>") + kUprightLine;
  // The title box must meet the wide one: its sides stand at columns 20 and 58, markers not
  // counted, where the wide top edge has its upward joints. Between their corners the wide edges
  // match, 18 + 1 + 18 + 1 + 18 + 1 + 20 = 77 above and 37 + 1 + 39 = 77 below.
  const std::vector<std::string> expected = {
      kRuleLine,
      kLegendLine,
      "<14>" + std::string(19, ' ') + kDownTopLeft + Rule(37) + kDownTopRight,
      "<14>" + std::string(19, ' ') + kUprightLine + std::string(9, ' ') +
          "<15>Totals For 06/14/94<14>" + std::string(9, ' ') + kUprightLine,
      "<14>" + std::string(kDownTopLeft) + Rule(18) + kUpFromLine + Rule(18) + kDownFromLine +
          Rule(18) + kUpFromLine + Rule(20) + kDownTopRight,
      frame + "    <16>1200: <17>      0   <16>9600: <17>      0    " + frame +
          "   <16>Calls:<17>        0  <16>Time Used:<17>   n/a   " + frame,
      frame + "    <16>2400: <17>      0   <16>14.4: <17>      0    " + frame +
          "   <16>Uplds:<17>        0  <16>Msgs Post: <17>    0   " + frame,
      frame + "    <16>4800: <17>      0   <16>19.2: <17>      0    " + frame +
          "   <16>Dnlds:<17>        0  <16>New Users: <17>    0   " + frame,
      "<14>" + std::string(kUpBottomLeft) + Rule(37) + kUpFromLine + Rule(39) + kUpBottomRight,
      kFooterLine,
      kPauseLine,
  };
  EXPECT_EQ(Lines(ClosingSection(test)), expected);
}

TEST(WriteBulletinEnd, CountsInTheirFields) {
  ScopedTempDir dir;
  BulletinRun test;
  DayTotals& totals = test.run.totals;
  // Filled by position, so reordering the fields of DayTotals would shift the counts. The 69
  // minutes become 1h 9m, and 4 to 9 land under the speeds 1200 to 19.2.
  totals = DayTotals{1, 69, 3, 13, 3, 2, 4, 5, 6, 7, 8, 9};
  totals.Calls = 123456792.0F;  // wider than its 8-wide field
  std::vector<std::string> lines = Lines(ClosingSection(test));
  ASSERT_EQ(lines.size(), 11u);
  const std::string frame = std::string("<14>") + kUprightLine;
  EXPECT_EQ(lines[5], frame + "    <16>1200: <17>      4   <16>9600: <17>      7    " + frame +
                          "   <16>Calls:<17> %123456792  <16>Time Used:<17> 1h 9m   " + frame);
  EXPECT_EQ(lines[6], frame + "    <16>2400: <17>      5   <16>14.4: <17>      8    " + frame +
                          "   <16>Uplds:<17>        3  <16>Msgs Post: <17>   13   " + frame);
  EXPECT_EQ(lines[7], frame + "    <16>4800: <17>      6   <16>19.2: <17>      9    " + frame +
                          "   <16>Dnlds:<17>        2  <16>New Users: <17>    1   " + frame);
}

TEST(WriteBulletinEnd, TotalsBoxUnlessShowTotalsIsExactlyNo) {
  struct Case {
    const char* show_totals;
    std::size_t lines;
  };
  // The setting is compared as it stands, so a lower-case letter or a trailing blank keeps the
  // box. Without it the seven box lines drop out: 11 - 7 = 4.
  const Case cases[] = {{"NO", 4}, {"YES", 11}, {"no", 11}, {"No", 11}, {"NO ", 11}, {"", 11}};
  ScopedTempDir dir;
  for (const Case& c : cases) {
    BulletinRun test;
    test.run.settings.ShowTotals = c.show_totals;
    std::vector<std::string> lines = Lines(ClosingSection(test));
    ASSERT_EQ(lines.size(), c.lines) << "\"" << c.show_totals << "\"";
    EXPECT_EQ(lines[0], kRuleLine);
    EXPECT_EQ(lines[1], kLegendLine);
    EXPECT_EQ(lines[lines.size() - 2], kFooterLine);
    EXPECT_EQ(lines[lines.size() - 1], kPauseLine);
  }
}

// The box's date is the run's, read once at its start, as the stamp the
// scan looked for is.
TEST(WriteBulletinEnd, TheBoxShowsTheRunsDate) {
  ScopedTempDir dir;
  BulletinRun test;
  test.run.run_date = Date{1, 2, 2005};
  std::vector<std::string> lines = Lines(ClosingSection(test));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_NE(lines[3].find("<15>Totals For 01/02/05<14>"), std::string::npos) << lines[3];
}

// The time piece of box line 4, between "Time Used:" and the frame.
std::string TimeShown(const std::string& closing_section) {
  std::vector<std::string> lines = Lines(closing_section);
  if (lines.size() < 6)
    return "(no box line 4)";
  const std::string& line = lines[5];
  std::size_t from = line.find("Time Used:<17>");
  // Searched from the end, because the line also begins with "<14>" and has another before
  // "Calls:".
  std::size_t to = line.rfind("<14>");
  if (from == std::string::npos || to == std::string::npos || to < from)
    return "(not a time line: " + line + ")";
  from += std::string("Time Used:<17>").size();
  return line.substr(from, to - from);
}

TEST(SplitMinutes, HoursMinutesAndTimeShown) {
  struct Case {
    float minutes_used;
    int hours;
    int minutes;
    const char* shown;
  };
  // For 17 * 60 + 49 = 1069 minutes the split gives floor(1069 / 60) = 17 hours and 1069 - 1020 =
  // 49 minutes. The entry with 32767 hours and 59 minutes is the largest whole total that fits the
  // 16-bit hours.
  const Case cases[] = {
      {0, 0, 0, "   n/a   "},
      {45, 0, 45, "   45m   "},
      {59, 0, 59, "   59m   "},
      {60, 1, 0, " 1h 0m   "},
      {61, 1, 1, " 1h 1m   "},
      {119, 1, 59, " 1h59m   "},
      {120, 2, 0, " 2h 0m   "},
      {17 * 60 + 49, 17, 49, "17h49m   "},
      {17 * 60, 17, 0, "17h 0m   "},
      {241 * 60 + 1, 241, 1, "%241h 1m   "},
      {32767 * 60 + 59, 32767, 59, "%32767h59m   "},
      // A total with a fraction is rounded to whole minutes, ties to even.
      {0.4f, 0, 0, "   n/a   "},
      {0.5f, 0, 0, "   n/a   "},
      {1.5f, 0, 2, "    2m   "},
      {59.4f, 0, 59, "   59m   "},
      {59.5f, 1, 0, " 1h 0m   "},
      {59.7f, 1, 0, " 1h 0m   "},
      {60.5f, 1, 0, " 1h 0m   "},
      {119.6f, 2, 0, " 2h 0m   "},
      {130.25f, 2, 10, " 2h10m   "},
      // A total below zero keeps the box whole.
      {-5, 0, -5, "   n/a   "},
  };
  ScopedTempDir dir;
  for (const Case& c : cases) {
    BulletinRun test;
    test.run.totals.MinutesUsed = c.minutes_used;
    std::string closing = ClosingSection(test);
    EXPECT_EQ(test.run.UsedHours, c.hours) << c.minutes_used << " minutes";
    EXPECT_EQ(test.run.UsedMinutes, c.minutes) << c.minutes_used << " minutes";
    EXPECT_EQ(TimeShown(closing), c.shown) << c.minutes_used << " minutes";
  }
}

TEST(SplitMinutes, AnOverflowFailsAtOnce) {
  // The first value, 1966080 minutes, is one above the largest whole total that fits and gives
  // 32768 hours. No hours are taken off -40000, so it fails on the lower bound of the 16-bit
  // minutes.
  const float cases[] = {
      32768 * 60,
      1e9f,
      3e38f,
      -40000,
      std::numeric_limits<float>::infinity(),
      -std::numeric_limits<float>::infinity(),
      std::numeric_limits<float>::quiet_NaN(),
  };
  ScopedTempDir dir;
  for (float minutes_used : cases) {
    BulletinRun test;
    test.run.totals.MinutesUsed = minutes_used;
    try {
      SplitMinutes(test.run);
      ADD_FAILURE() << minutes_used << " minutes: no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code, kOverflow) << minutes_used << " minutes";
    }
  }
}

TEST(WriteBulletinEnd, OverflowingHoursLengthenTheTimeLine) {
  ScopedTempDir dir;
  BulletinRun test;
  test.run.totals.MinutesUsed = 241 * 60 + 1;
  std::vector<std::string> lines = Lines(ClosingSection(test));
  ASSERT_EQ(lines.size(), 11u);
  const std::string frame = std::string("<14>") + kUprightLine;
  EXPECT_EQ(lines[5], frame + "    <16>1200: <17>      0   <16>9600: <17>      0    " + frame +
                          "   <16>Calls:<17>        0  <16>Time Used:<17>%241h 1m   " + frame);
  EXPECT_EQ(lines[5].size(), lines[6].size() + 2);
}

}  // namespace
}  // namespace dayscan
