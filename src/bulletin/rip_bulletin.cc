#include "bulletin/rip_bulletin.h"

namespace dayscan {

void BuildRipBulletin(RunState&) {}

}  // namespace dayscan
