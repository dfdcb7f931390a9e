#include "platform/files/lock_holder.h"

namespace dayscan {

// Windows does not say which process holds a file's lock.
std::string LockHolder(FileHandle) {
  return "";
}

}  // namespace dayscan
