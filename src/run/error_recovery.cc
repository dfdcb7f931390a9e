#include "run/error_recovery.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/console/console.h"
#include "platform/files/files.h"
#include "platform/system/version.h"
#include "run/configuration.h"
#include "run/finish.h"
#include "run/run_end.h"
#include "screen/status_screen.h"

namespace dayscan {

namespace {

// Where each screen puts the line that names the cause: one row below its
// last text, after an empty row.
constexpr int kOutputPathCauseRow = 5;
constexpr int kFailureCauseRow = 7;

std::string Banner() {
  return std::string("DAYSCAN v") + kVersion + " " + kNotice;
}

// The nodes that the node loop would still have scanned after the current
// one: up to the first whole number at or above the node count.
std::string NodesNotScanned(const RunState& run) {
  const double first = static_cast<double>(run.NodeCounter) + 1;
  const double last = std::ceil(static_cast<double>(NodeCountValue(run)));
  auto number = [](double node) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", node);
    return std::string(text);
  };
  if (!(last >= first))
    return "";
  if (last == first)
    return "; node " + number(first) + " not scanned";
  return "; nodes " + number(first) + (last == first + 1 ? " and " : " to ") + number(last) +
         " not scanned";
}

// What a run that ends before its bulletin is whole does with the new
// files: removes them, so that the old bulletins stay; the cause says so.
std::string CauseKeepingOldBulletins(RunState& run, const Failure& failure) {
  std::string cause = CauseOf(failure);
  if (DiscardNewFiles(run.files))
    cause += "; the old bulletins are kept";
  return cause;
}

// Waits a second of the clock for a file that another run or program
// holds, saying so in the status box, then shows again what the box
// showed. Keys do not shorten it: input typed or piped ahead (`yes |`)
// ends pauses, not the wait for another run. Once kInUseWait has passed
// since the file was first found in use, the failure is raised again.
void WaitWhileInUse(RunState& run, const Failure& failure) {
  const auto now = std::chrono::steady_clock::now();
  if (!run.in_use_since)
    run.in_use_since = now;
  if (now - *run.in_use_since >= kInUseWait)
    throw failure;
  const std::string shown = StatusShown(run.console);
  ShowStatus(run.console, kStatusWaiting);
  WaitSeconds(run.console, 1);
  ShowStatus(run.console, shown);
}

}  // namespace

std::string CauseOf(const Failure& failure) {
  return failure.what.empty() ? DescribeFailure(failure.code) : failure.what;
}

void ShowCause(Console& console, int row, std::string_view cause) {
  const int fore = console.fore;
  const int back = console.back;
  SetColour(console, 7, 0);
  PrintWholeRow(console, row, cause);
  SetColour(console, fore, back);
}

void ShowOutputPathScreen(RunState& run, std::string_view cause) {
  Console& console = run.console;
  SetColour(console, 7, 0);
  ClearScreen(console);
  SetColour(console, 3, 0);
  Print(console, Banner(), true);
  Print(console, "", true);
  SoundBell(console);
  Print(console, "Output Path and FileName Incorrect!", true);
  ShowCause(console, kOutputPathCauseRow, cause);
}

void OutputPathScreen(RunState& run, const Failure& failure) {
  ShowOutputPathScreen(run, CauseKeepingOldBulletins(run, failure));
  EndRun(kStatusIncomplete);
}

void FailureScreen(RunState& run, const Failure& failure) {
  const std::string cause = CauseKeepingOldBulletins(run, failure);
  Console& console = run.console;
  ClearScreen(console);
  SoundBell(console);
  SetColour(console, 3, 0);
  Print(console, Banner(), true);
  Print(console, "", true);
  Print(console, "No activity.xxx log was found!!! ", true);
  Print(console, "", true);
  Print(console, "Please correct and restart!", true);
  SoundBell(console);
  ShowCause(console, kFailureCauseRow, cause);
  EndRun(kStatusIncomplete);
}

void ReportFailure(RunState& run, const Failure& failure) {
  std::string report = "DAYSCAN: " + std::string(DescribeFailure(failure.code)) + " (error " +
                       std::to_string(failure.code) + ")";
  if (!failure.what.empty())
    report += ": " + failure.what;
  if (DiscardNewFiles(run.files))
    report += "; the old bulletins are kept";
  SetColour(run.console, 7, 0);
  ShowCause(run.console, 12, report);
  EndRun(kStatusIncomplete);
}

void WaitToRetry(RunState& run, const Failure& failure, int attempts, const RetryPolicy& policy) {
  // A new operation: the time in use is counted from its own first refusal.
  if (attempts == 1)
    run.in_use_since.reset();
  if (failure.code == kFileInUse) {
    WaitWhileInUse(run, failure);
    return;
  }
  if (!policy.told) {
    Pause(run.console, 1);
    return;
  }
  ShowOutputPathScreen(run, CauseOf(failure));
  Pause(run.console, 1);
  // The screen said what went wrong only while it was wrong: the run goes
  // on as if nothing had failed, and leaves no such text behind.
  const int fore = run.console.fore;
  const int back = run.console.back;
  SetColour(run.console, 7, 0);
  ClearScreen(run.console);
  SetColour(run.console, fore, back);
}

void ErrorRecovery(RunState& run, const Failure& failure) {
  // From here on a failure is not recovered from again, and nothing is
  // attempted again but the last file work of Finish.
  run.recovery_in_force = true;
  RetryScope never(run.files, kRetryNever);
  // A refusal or a file in use that reaches this point can no longer be
  // attempted again.
  if (failure.code == kPathNotFound || failure.code == kAccessRefused || failure.code == kFileInUse)
    OutputPathScreen(run, failure);
  SetColour(run.console, 7, 0);
  if (run.ScanStarted == "YES" && run.NodeCounter <= NodeCountValue(run)) {
    run.unfinished_cause = CauseOf(failure) + NodesNotScanned(run);
    Finish(run);
  }
  FailureScreen(run, failure);
}

}  // namespace dayscan
