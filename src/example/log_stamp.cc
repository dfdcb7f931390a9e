#include "example/log_stamp.h"

#include <chrono>
#include <cstddef>

#include "platform/system/date.h"

namespace dayscan {

Date DaysBefore(const Date& date, int count) {
  using namespace std::chrono;
  year_month_day day{year{date.year}, month{static_cast<unsigned>(date.month)},
                     std::chrono::day{static_cast<unsigned>(date.day)}};
  year_month_day before{sys_days{day} - days{count}};
  return Date{static_cast<int>(static_cast<unsigned>(before.month())),
              static_cast<int>(static_cast<unsigned>(before.day())),
              static_cast<int>(before.year())};
}

Date DayBefore(const Date& date) {
  return DaysBefore(date, 1);
}

std::string StampLog(std::string_view log_template, const Date& today) {
  const std::string today_stamp = MakeTodayStamp(today);
  const std::string yesterday_stamp = MakeTodayStamp(DayBefore(today));
  std::string log;
  std::size_t at = 0;
  while (at < log_template.size()) {
    if (log_template.substr(at, 7) == "{TODAY}") {
      log += today_stamp;
      at += 7;
    } else if (log_template.substr(at, 11) == "{YESTERDAY}") {
      log += yesterday_stamp;
      at += 11;
    } else if (log_template[at] == '\n') {
      if (log.empty() || log.back() != '\r')
        log += '\r';
      log += '\n';
      ++at;
    } else {
      log += log_template[at++];
    }
  }
  return log;
}

}  // namespace dayscan
