#include "platform/files/access_rights.h"

namespace dayscan {

// The system's own replace keeps the old file's access rights and streams.
void KeepAccessRights(int, const char*, int) {}

}  // namespace dayscan
