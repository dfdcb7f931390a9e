#include "platform/system/date.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string_view>

namespace dayscan {
namespace {

Date CalendarDate() {
  std::time_t now = std::time(nullptr);
  std::tm local = *std::localtime(&now);
  return Date{local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
}

bool SameDate(const Date& a, const Date& b) {
  return a.month == b.month && a.day == b.day && a.year == b.year;
}

TEST(DateTest, LocalDateIsTodayInLocalTime) {
  Date before = CalendarDate();
  Date today = LocalDate();
  Date after = CalendarDate();
  // Midnight may pass between the readings; the date then matches one side.
  EXPECT_TRUE(SameDate(today, before) || SameDate(today, after))
      << today.month << "/" << today.day << "/" << today.year;
  EXPECT_GE(today.year, 1980);
}

TEST(MakeTodayStamp, MonthDayAndTwoDigitYear) {
  struct Case {
    Date date;
    std::string_view stamp;
  } cases[] = {
      {{3, 14, 1995}, "03/14/95"},
      {{12, 1, 2000}, "12/01/00"},
      {{1, 31, 2026}, "01/31/26"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    EXPECT_EQ(MakeTodayStamp(c.date), c.stamp);
  }
}

}  // namespace
}  // namespace dayscan
