/*
 * Breaks the clock's time into local fields; tm_mon counts from 0, tm_year from 1900.
 */
#include "platform/date.h"

#include <time.h>

namespace dayscan {

Date LocalDate() {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  return Date{local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
}

}  // namespace dayscan
