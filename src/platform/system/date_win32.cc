/*
 * Takes local time in one call; SYSTEMTIME already counts months from 1 and holds full years, so
 * nothing is adjusted.
 */
#include "platform/system/date.h"

#include <windows.h>

namespace dayscan {

DateTime LocalDateTime() {
  SYSTEMTIME local;
  GetLocalTime(&local);
  return DateTime{Date{local.wMonth, local.wDay, local.wYear}, local.wHour, local.wMinute,
                  local.wSecond};
}

Date LocalDate() {
  return LocalDateTime().date;
}

}  // namespace dayscan
