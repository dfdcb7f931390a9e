#pragma once

#include <string>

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

}  // namespace dayscan
