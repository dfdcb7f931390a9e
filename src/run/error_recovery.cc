#include "run/error_recovery.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "run/configuration.h"
#include "run/finish.h"
#include "run/run_end.h"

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

}  // namespace

std::string CauseOf(const Failure& failure) {
  return failure.what.empty() ? DescribeFailure(failure.code) : failure.what;
}

void ShowCause(Console& console, int row, std::string_view cause) {
  const int fore = console.fore;
  const int back = console.back;
  MoveCursor(console, row, 1);
  SetColour(console, 7, 0);
  Print(console, cause.substr(0, kColumns), true);
  SetColour(console, fore, back);
}

void ShowOutputPathScreen(RunState& run, const Failure& failure) {
  Console& console = run.console;
  SetColour(console, 7, 0);
  ClearScreen(console);
  SetColour(console, 3, 0);
  Print(console, Banner(), true);
  Print(console, "", true);
  SoundBell(console);
  Print(console, "Output Path and FileName Incorrect!", true);
  ShowCause(console, kOutputPathCauseRow, CauseOf(failure));
}

void FailureScreen(RunState& run, const Failure& failure) {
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
  ShowCause(console, kFailureCauseRow, CauseOf(failure));
  EndRun(kStatusIncomplete);
}

void RetryRefusedAccess(RunState& run, const Failure& failure, int attempts) {
  // Once recovery is in force, a failure is not recovered from again.
  if (run.recovery_in_force)
    throw failure;
  run.recovery_in_force = true;
  ShowOutputPathScreen(run, failure);
  if (attempts >= kRefusedAttempts)
    EndRun(kStatusIncomplete);
  Pause(run.console, 1);
  run.recovery_in_force = false;
}

void ErrorRecovery(RunState& run, const Failure& failure) {
  run.recovery_in_force = true;
  if (failure.code == kPathNotFound || failure.code == kAccessRefused) {
    // A refusal that reaches this point can no longer be attempted again.
    ShowOutputPathScreen(run, failure);
    EndRun(kStatusIncomplete);
  }
  SetColour(run.console, 7, 0);
  if (run.ScanStarted == "YES" && run.NodeCounter <= NodeCountValue(run)) {
    run.unfinished_cause = CauseOf(failure) + NodesNotScanned(run);
    Finish(run);
  }
  FailureScreen(run, failure);
}

}  // namespace dayscan
