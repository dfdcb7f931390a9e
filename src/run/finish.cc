#include "run/finish.h"

#include <string>

#include "bulletin/bulletin_end.h"
#include "bulletin/rip_bulletin.h"
#include "run/error_recovery.h"
#include "run/run_end.h"
#include "screen/status_screen.h"

namespace dayscan {

namespace {

// What is left open after a failure is closed all the same; a second
// failure to flush it would say nothing new.
void CloseAllQuietly(Files& files) {
  try {
    CloseAll(files);
  } catch (const Failure&) {
  }
}

// Removes the RIP bulletin that this step had begun to write, so that no
// caller is shown a part of one, and says in one line what went wrong.
std::string AbandonRipBulletin(RunState& run, const Failure& failure, bool begun) {
  CloseAllQuietly(run.files);
  std::string report = "DAYSCAN: RIP bulletin not written: " + CauseOf(failure);
  if (begun) {
    try {
      DeleteFile(run.files, run.RipPath);
    } catch (const Failure&) {
      report += "; a part is left";
    }
  }
  return report;
}

}  // namespace

std::string RipStep(RunState& run) {
  // A failure here comes after the text bulletin is complete and closed, so
  // it does not go to error recovery, which would write its closing section
  // once more: the text bulletin stays as it is and the run ends as usual.
  bool built = false;
  try {
    if (ProbeFile(run.files, kRipTemplate) > 0) {
      BuildRipBulletin(run);
      built = true;
    }
    CloseAll(run.files);
  } catch (const Failure& failure) {
    // The RIP bulletin was begun once its channel was opened.
    bool begun = built || run.files.channels[kRipBulletinChannel] != nullptr;
    return AbandonRipBulletin(run, failure, begun);
  }
  return "";
}

void Finish(RunState& run) {
  SplitMinutes(run);
  ShowStatus(run.console, kStatusWriting);
  Pause(run.console, 1);
  WriteBulletinEnd(run);
  SetColour(run.console, 7, 0);
  CloseAll(run.files);
  std::string rip_report = RipStep(run);
  LeaveStatusScreen(run.console);
  // From row 12 down, below the status screen: what left the bulletins
  // short; the system prompt follows under it.
  int status = kStatusComplete;
  for (const std::string* cause : {&run.unfinished_cause, &rip_report}) {
    if (cause->empty())
      continue;
    ShowCause(run.console, run.console.row, *cause);
    status = kStatusIncomplete;
  }
  EndRun(status);
}

}  // namespace dayscan
