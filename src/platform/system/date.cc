#include "platform/system/date.h"

#include <cstdio>

namespace dayscan {

std::string MakeTodayStamp(const Date& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month, date.day, date.year);
  std::string mdy = text;
  return mdy.substr(0, 2) + "/" + mdy.substr(3, 2) + "/" + mdy.substr(8, 2);
}

}  // namespace dayscan
