#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dayscan {

struct Date {
  int month;  // 1 to 12
  int day;    // 1 to 31
  int year;   // four digits
};

struct DateTime {
  Date date;
  int hour;    // 0 to 23
  int minute;  // 0 to 59
  int second;  // 0 to 60
};

/// Today's date in local time.
Date LocalDate();
/// The date and time of now, in local time.
DateTime LocalDateTime();

/// The date as MM/DD/YY, the form in the logs' header lines.
std::string MakeTodayStamp(const Date& date);

/// The date that `text` names, as MM/DD/YY (the form of the logs) or
/// YYYY-MM-DD, each part of exactly its digits; none when the text has
/// another form or the day does not exist. A two-digit year from 80 on is
/// of the 1900s, below 80 of the 2000s.
std::optional<Date> ReadDate(std::string_view text);

/// The date `days` days before `date`.
Date DaysBefore(const Date& date, int days);
/// The day before `date`.
Date DayBefore(const Date& date);

}  // namespace dayscan
