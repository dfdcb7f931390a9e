/*
 * Reads the system's local clock; SYSTEMTIME's month and year need no offset.
 */
#include "platform/date.h"

#include <windows.h>

namespace dayscan {

Date LocalDate() {
  SYSTEMTIME local;
  GetLocalTime(&local);
  return Date{local.wMonth, local.wDay, local.wYear};
}

}  // namespace dayscan
