#include "run/finish.h"

#include "bulletin/bulletin_end.h"
#include "bulletin/rip_bulletin.h"
#include "run/run_end.h"
#include "screen/status_screen.h"

namespace dayscan {

void RipStep(RunState& run) {
  if (ProbeFile(run.files, kRipTemplate) > 0)
    BuildRipBulletin(run);
  CloseAll(run.files);
}

void Finish(RunState& run) {
  SplitMinutes(run);
  ShowStatus(run.console, kStatusWriting);
  Pause(run.console, 1);
  WriteBulletinEnd(run);
  SetColour(run.console, 7, 0);
  CloseAll(run.files);
  RipStep(run);
  LeaveStatusScreen(run.console);
  EndRun(0);
}

}  // namespace dayscan
