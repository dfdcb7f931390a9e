#include "platform/system/date.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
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

// Both forms, the two-digit year's century, and every way a text fails to
// name a day that exists.
TEST(ReadDate, BothFormsAndOnlyDaysThatExist) {
  struct Case {
    std::string_view text;
    std::optional<Date> date;
  } cases[] = {
      {"06/14/94", Date{6, 14, 1994}},
      {"1994-06-14", Date{6, 14, 1994}},
      {"01/01/80", Date{1, 1, 1980}},
      {"12/31/79", Date{12, 31, 2079}},
      {"02/29/00", Date{2, 29, 2000}},
      {"2024-02-29", Date{2, 29, 2024}},
      {"02/29/95", std::nullopt},
      {"1900-02-29", std::nullopt},
      {"2023-02-29", std::nullopt},
      {"04/31/94", std::nullopt},
      {"13/01/94", std::nullopt},
      {"00/10/94", std::nullopt},
      {"06/00/94", std::nullopt},
      {"0000-01-01", std::nullopt},
      {"6/14/94", std::nullopt},
      {"06/14/1994", std::nullopt},
      {"06-14-94", std::nullopt},
      {"94-06-14", std::nullopt},
      {"1994/06/14", std::nullopt},
      {"0a/14/94", std::nullopt},
      {"+6/14/94", std::nullopt},
      {" 06/14/94", std::nullopt},
      {"", std::nullopt},
      {"TODAY", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<Date> date = ReadDate(c.text);
    ASSERT_EQ(date.has_value(), c.date.has_value());
    if (date) {
      EXPECT_TRUE(SameDate(*date, *c.date)) << date->month << "/" << date->day << "/" << date->year;
    }
  }
}

TEST(DayBefore, KnowsMonthEndsAndLeapYears) {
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
