#include "run/error_recovery.h"

#include <string>

#include "run/configuration.h"
#include "run/finish.h"
#include "run/run_end.h"

namespace dayscan {

namespace {

std::string Banner() {
  return std::string("DAYSCAN v") + kVersion + " " + kNotice;
}

}  // namespace

void ShowOutputPathScreen(RunState& run) {
  Console& console = run.console;
  SetColour(console, 7, 0);
  ClearScreen(console);
  SetColour(console, 3, 0);
  Print(console, Banner(), true);
  Print(console, "", true);
  SoundBell(console);
  Print(console, "Output Path and FileName Incorrect!", true);
}

void FailureScreen(RunState& run) {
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
  EndRun(0);
}

void RetryRefusedAccess(RunState& run, const Failure& failure, int attempts) {
  // Once recovery is in force, a failure is not recovered from again.
  if (run.recovery_in_force)
    throw failure;
  run.recovery_in_force = true;
  ShowOutputPathScreen(run);
  if (attempts >= kRefusedAttempts)
    EndRun(0);
  Pause(run.console, 1);
  run.recovery_in_force = false;
}

void ErrorRecovery(RunState& run, const Failure& failure) {
  run.recovery_in_force = true;
  if (failure.code == kPathNotFound || failure.code == kAccessRefused) {
    // A refusal that reaches this point can no longer be attempted again.
    ShowOutputPathScreen(run);
    EndRun(0);
  }
  SetColour(run.console, 7, 0);
  if (run.ScanStarted == "YES" && run.NodeCounter <= NodeCountValue(run))
    Finish(run);
  FailureScreen(run);
}

}  // namespace dayscan
