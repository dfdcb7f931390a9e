#include "platform/system/worker_thread.h"

#include <utility>

namespace dayscan {

// Console control events reach a thread of their own on this system.
std::thread StartWorkerThread(std::function<void()> work) {
  return std::thread(std::move(work));
}

}  // namespace dayscan
