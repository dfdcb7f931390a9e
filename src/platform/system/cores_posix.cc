/*
 * Counts the cores in the calling thread's affinity mask, or takes the hardware's count, or 1,
 * when that fails.
 */
#include "platform/system/cores.h"

#include <sched.h>

#include <thread>

namespace dayscan {

int UsableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
    return CPU_COUNT(&cores);
  unsigned all = std::thread::hardware_concurrency();
  return all > 0 ? static_cast<int>(all) : 1;
}

}  // namespace dayscan
