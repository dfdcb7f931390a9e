#include "run/finish.h"

#include <string>
#include <utility>

#include "bulletin/bulletin_end.h"
#include "bulletin/rip_bulletin.h"
#include "platform/signal_run_line.h"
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

// Drops the RIP bulletin that this step had begun to write, and an older
// one that would not match today's text bulletin, so that no caller is
// shown either; says in one line what went wrong.
std::string AbandonRipBulletin(RunState& run, const Failure& failure, bool begun) {
  DiscardChannel(run.files, kRipBulletinChannel);
  CloseAllQuietly(run.files);
  std::string report = "DAYSCAN: RIP bulletin not written: " + CauseOf(failure);
  if (begun) {
    try {
      DeleteFile(run.files, run.RipPath);
    } catch (const Failure& left) {
      if (left.code != kFileNotFound)
        report += "; an older one is left";
    }
  }
  return report;
}

std::string BuildRipBulletinIfTemplate(RunState& run) {
  bool built = false;
  try {
    if (ProbeFile(run.files, kRipTemplate) > 0) {
      BuildRipBulletin(run);
      built = true;
    }
    CloseAll(run.files);
  } catch (const Failure& failure) {
    // The RIP bulletin was begun once its channel was opened.
    bool begun = built || IsOpen(run.files, kRipBulletinChannel);
    return AbandonRipBulletin(run, failure, begun);
  }
  return "";
}

}  // namespace

std::string RipStep(RunState& run) {
  SetSignalRunLineEnd(", new bulletin in place, old RIP bulletin kept");
  // A failure here comes after the text bulletin is complete and closed, so
  // it does not go to error recovery, which would write its closing section
  // once more: the text bulletin stays as it is and the run ends as usual,
  // however the run got here. A refused access is attempted again, a second
  // apart and within the usual bound, without the output-path screen.
  auto refused = std::exchange(run.files.on_refused, [&run](const Failure& failure, int attempts) {
    if (attempts >= kRefusedAttempts)
      throw failure;
    Pause(run.console, 1);
  });
  std::string report = BuildRipBulletinIfTemplate(run);
  run.files.on_refused = std::move(refused);
  return report;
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
