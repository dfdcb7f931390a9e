#include "run/finish.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_end.h"
#include "bulletin/bulletin_heading.h"
#include "bulletin/rip_bulletin.h"
#include "platform/console/console.h"
#include "platform/files/files.h"
#include "platform/support/failure.h"
#include "platform/system/signals.h"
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

// Drops the RIP bulletin that this step had begun to write; the old one
// stays, and one line says what went wrong.
std::string AbandonRipBulletin(RunState& run, const Failure& failure) {
  DiscardChannel(run.files, kRipBulletinChannel);
  CloseAllQuietly(run.files);
  return "DAYSCAN: RIP bulletin not written: " + CauseOf(failure) + "; the old one is kept";
}

std::string BuildRipBulletinIfTemplate(RunState& run) {
  try {
    if (ProbeFile(run.files, kRipTemplateChannel, kRipTemplate).length > 0) {
      BuildRipBulletin(run);
      CloseAll(run.files);
    }
  } catch (const Failure& failure) {
    return AbandonRipBulletin(run, failure);
  }
  return "";
}

bool Replaced(const Placing& placing, const std::string& name) {
  return std::find(placing.replaced.begin(), placing.replaced.end(), name) !=
         placing.replaced.end();
}

// What the run line says last of the bulletins in place: a signal after the
// step finds it true.
std::string_view RunLineEnd(const RunState& run, bool with_rip) {
  if (!run.summary.bulletin_replaced)
    return ", old bulletins kept";
  if (with_rip && !run.summary.rip_replaced)
    return ", new bulletin in place, old RIP bulletin kept";
  return ", new bulletins in place";
}

std::string Report(const RunState& run, const Placing& placing, bool with_rip) {
  if (!placing.failure)
    return "";
  const std::string cause = CauseOf(*placing.failure);
  if (!run.summary.bulletin_replaced)
    return "DAYSCAN: bulletin not replaced: " + cause +
           (with_rip ? "; the old bulletins are kept" : "; the old one is kept");
  if (with_rip && !run.summary.rip_replaced)
    return "DAYSCAN: RIP bulletin not replaced: " + cause + "; the old one is kept";
  return "DAYSCAN: " + cause;
}

}  // namespace

std::string RipStep(RunState& run) {
  // A failure here comes after the text bulletin is written to its end, so
  // it does not go to error recovery, which would write its closing section
  // once more: the text bulletin is still put in place and the run ends as
  // usual, however the run got here. Refusals are attempted again without
  // the output-path screen.
  RetryScope quietly(run.files, kRetryQuietly);
  return BuildRipBulletinIfTemplate(run);
}

std::string PutBulletinInPlace(RunState& run) {
  RetryScope quietly(run.files, kRetryQuietly);
  const bool with_rip = IsWritten(run.files, run.RipPath);
  std::vector<std::string> names{run.BulletinPath};
  if (with_rip)
    names.push_back(run.RipPath);
  Placing placing;
  {
    // The text bulletin goes first: whatever stops the step, the two are
    // both old, both new, or the text bulletin new beside the old RIP
    // bulletin, as a RIP step that fails leaves them; a new RIP bulletin
    // never stands beside an old text bulletin. No signal comes between
    // the renames, and one after them finds the run line saying which.
    EndSignalsHeld held;
    placing = PutAllInPlace(run.files, names);
    run.summary.bulletin_replaced = Replaced(placing, run.BulletinPath);
    run.summary.rip_replaced = with_rip && Replaced(placing, run.RipPath);
    SetSignalRunLineEnd(RunLineEnd(run, with_rip));
  }
  return Report(run, placing, with_rip);
}

void Finish(RunState& run) {
  SplitMinutes(run);
  ShowStatus(run.console, kStatusWriting);
  Pause(run.console, 1);
  WriteBulletinEnd(run);
  SetColour(run.console, 7, 0);
  std::string rip_report;
  std::string bulletin_report;
  try {
    CloseAll(run.files);
  } catch (const Failure& failure) {
    // The bulletin could not be written to its end and synced: it is not
    // whole, so neither it nor a RIP bulletin made from it is put in place.
    DiscardNewFiles(run.files);
    CloseAllQuietly(run.files);
    bulletin_report =
        "DAYSCAN: bulletin not replaced: " + CauseOf(failure) + "; the old bulletins are kept";
  }
  if (bulletin_report.empty()) {
    rip_report = RipStep(run);
    bulletin_report = PutBulletinInPlace(run);
  }
  LeaveStatusScreen(run.console);
  // From row 12 down, below the status screen: what left the bulletins
  // short, and what the scan passed over; the system prompt follows under
  // them.
  int status = kStatusComplete;
  for (const std::string* cause : {&run.unfinished_cause, &bulletin_report, &rip_report}) {
    if (cause->empty())
      continue;
    ShowCause(run.console, run.console.row, *cause);
    status = kStatusIncomplete;
  }
  for (const std::string& note : run.notes)
    ShowCause(run.console, run.console.row, note);
  EndRun(status);
}

}  // namespace dayscan
