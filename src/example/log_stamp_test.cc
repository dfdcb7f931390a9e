#include "example/log_stamp.h"

#include <gtest/gtest.h>

#include "platform/system/date.h"

namespace dayscan {
namespace {

TEST(LogStampTest, WritesTheDatesAndDosLineEnds) {
  EXPECT_EQ(StampLog("a {TODAY}\nb {YESTERDAY}\r\nc", Date{3, 1, 1996}),
            "a 03/01/96\r\nb 02/29/96\r\nc");
  EXPECT_EQ(StampLog("{YESTERDAY}\n", Date{1, 1, 2000}), "12/31/99\r\n");
}

TEST(LogStampTest, DayBeforeKnowsMonthEndsAndLeapYears) {
  struct Case {
    Date date;
    Date before;
  } cases[] = {
      {{3, 1, 1996}, {2, 29, 1996}},                                  // leap year
      {{3, 1, 1995}, {2, 28, 1995}},  {{3, 1, 1900}, {2, 28, 1900}},  // a century is no leap year
      {{3, 1, 2000}, {2, 29, 2000}},                                  // unless it divides by 400
      {{1, 1, 2000}, {12, 31, 1999}}, {{5, 1, 2026}, {4, 30, 2026}}, {{6, 15, 2026}, {6, 14, 2026}},
  };
  for (const Case& c : cases) {
    Date before = DayBefore(c.date);
    EXPECT_EQ(MakeTodayStamp(before), MakeTodayStamp(c.before))
        << MakeTodayStamp(c.date) << " " << c.date.year;
    EXPECT_EQ(before.year, c.before.year);
  }
  // A year back from the first of March of a leap year passes its 29th of February.
  EXPECT_EQ(MakeTodayStamp(DaysBefore(Date{3, 1, 1996}, 366)), "03/01/95");
}

}  // namespace
}  // namespace dayscan
