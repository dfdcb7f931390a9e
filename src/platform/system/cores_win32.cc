/*
 * Counts the set bits of the process's affinity mask.
 */
#include "platform/system/cores.h"

#include <windows.h>

#include <bitset>
#include <thread>

namespace dayscan {

int UsableCores() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  // A mask of 0, as when threads span several processor groups, falls through to the hardware's
  // count.
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
    return static_cast<int>(std::bitset<sizeof(DWORD_PTR) * 8>(process).count());
  unsigned all = std::thread::hardware_concurrency();
  return all > 0 ? static_cast<int>(all) : 1;
}

}  // namespace dayscan
