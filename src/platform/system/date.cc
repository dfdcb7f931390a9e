#include "platform/system/date.h"

#include <chrono>
#include <cstddef>
#include <cstdio>

namespace dayscan {

std::string MakeTodayStamp(const Date& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month, date.day, date.year);
  std::string mdy = text;
  return mdy.substr(0, 2) + "/" + mdy.substr(3, 2) + "/" + mdy.substr(8, 2);
}

namespace {

// The number that the digits of `text` from `from` on spell, `count` of
// them; -1 when one of them is not a digit.
int Digits(std::string_view text, std::size_t from, std::size_t count) {
  int value = 0;
  for (char c : text.substr(from, count)) {
    if (c < '0' || c > '9')
      return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The 100 years that a two-digit year stands for: the logs' boards ran from
// the 1980s on.
int FullYear(int two_digits) {
  return two_digits >= 80 ? 1900 + two_digits : 2000 + two_digits;
}

std::chrono::year_month_day CalendarDay(const Date& date) {
  return {std::chrono::year{date.year}, std::chrono::month{static_cast<unsigned>(date.month)},
          std::chrono::day{static_cast<unsigned>(date.day)}};
}

}  // namespace

std::optional<Date> ReadDate(std::string_view text) {
  Date date{};
  if (text.size() == 8 && text[2] == '/' && text[5] == '/') {
    date = Date{Digits(text, 0, 2), Digits(text, 3, 2), Digits(text, 6, 2)};
    if (date.year >= 0)
      date.year = FullYear(date.year);
  } else if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    date = Date{Digits(text, 5, 2), Digits(text, 8, 2), Digits(text, 0, 4)};
  } else {
    return std::nullopt;
  }
  if (date.year < 1 || date.month < 1 || date.day < 1 || !CalendarDay(date).ok())
    return std::nullopt;
  return date;
}

Date DaysBefore(const Date& date, int count) {
  using namespace std::chrono;
  year_month_day before{sys_days{CalendarDay(date)} - days{count}};
  return Date{static_cast<int>(static_cast<unsigned>(before.month())),
              static_cast<int>(static_cast<unsigned>(before.day())),
              static_cast<int>(before.year())};
}

Date DayBefore(const Date& date) {
  return DaysBefore(date, 1);
}

}  // namespace dayscan
