#include "platform/files/access_rights.h"

namespace dayscan {

// The system's own replace keeps the old file's access rights and streams.
int KeepAccessRights(int, const char*, int) {
  return 0;
}

}  // namespace dayscan
