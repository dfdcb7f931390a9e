#pragma once

namespace dayscan {

struct Date {
  int month;  // 1 to 12
  int day;    // 1 to 31
  int year;   // four digits
};

/// Today's date in local time.
Date LocalDate();

}  // namespace dayscan
