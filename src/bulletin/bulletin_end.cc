#include "bulletin/bulletin_end.h"

namespace dayscan {

void SplitMinutes(RunState&) {}

void WriteBulletinEnd(RunState&) {}

}  // namespace dayscan
