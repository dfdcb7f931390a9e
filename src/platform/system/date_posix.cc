/*
 * Splits one clock reading into local calendar fields.
 */
#include "platform/system/date.h"

#include <time.h>

namespace dayscan {

DateTime LocalDateTime() {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  // tm_mon counts from 0 and tm_year from 1900, so 5 and 94 become June 1994.
  return DateTime{Date{local.tm_mon + 1, local.tm_mday, local.tm_year + 1900}, local.tm_hour,
                  local.tm_min, local.tm_sec};
}

Date LocalDate() {
  return LocalDateTime().date;
}

}  // namespace dayscan
