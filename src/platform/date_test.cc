#include "platform/date.h"

#include <gtest/gtest.h>

#include <ctime>

namespace dayscan {
namespace {

// Gets today's date without going through LocalDate, as something to compare it with. The result
// is copied at once because localtime returns a pointer to shared storage.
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

}  // namespace
}  // namespace dayscan
