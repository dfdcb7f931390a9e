/*
 * Copies the template in one pass from front to back, putting dates in place of the two
 * placeholders as it meets them.
 */
#include "example/log_stamp.h"

#include <cstddef>

#include "platform/system/date.h"

namespace dayscan {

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
      // Looks at what was written last, so a CR LF in the template does not become CR CR LF.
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
