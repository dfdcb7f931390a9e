#include "run/run.h"

#include <memory>
#include <new>

#include "bulletin/bulletin_heading.h"
#include "platform/command_tail.h"
#include "platform/terminal.h"
#include "run/configuration.h"
#include "run/error_recovery.h"
#include "run/finish.h"
#include "run/run_end.h"
#include "run/run_state.h"
#include "scan/scan_node_logs.h"
#include "screen/status_screen.h"

namespace dayscan {

namespace {

// Steps 1 to 14 of the run: from start-up to the fall-through into Finish.
[[noreturn]] void RunSequence(RunState& run) {
  Print(run.console, "Initializing...", true);
  Pause(run.console, 1);
  ReadConfiguration(run);
  DeriveOutputNames(run);
  ResetDayCounters(run);
  if (run.BulletinPath == ".BBS")
    SyntaxScreen(run);

  run.TodayStamp = MakeTodayStamp(run.today());
  DrawStatusScreen(run.console);
  ShowStatus(run.console, kStatusOpening);
  Pause(run.console, 1);
  ShowStatus(run.console, kStatusReading);

  WriteBulletinHeading(run);
  run.NodeCounter = 0;
  run.ScanStarted = "YES";
  ScanNodeLogs(run);
  WriteNoCallsLine(run);
  Finish(run);
}

// A failure while recovery is in force ends the run at once with one line.
int ReportFailure(RunState& run, const Failure& failure) {
  SetColour(run.console, 7, 0);
  MoveCursor(run.console, 12, 1);
  Print(run.console,
        "DAYSCAN: " + std::string(DescribeFailure(failure.code)) + " (error " +
            std::to_string(failure.code) + ")" +
            (failure.what.empty() ? "" : ": " + failure.what),
        true);
  return 1;
}

}  // namespace

int RunDayscan(Console& console, std::function<Date()> today, const std::string& command_tail) {
  RunState run(console, std::move(today), command_tail);
  run.files.on_refused = [&run](const Failure& failure, int attempts) {
    RetryRefusedAccess(run, failure, attempts);
  };
  int status = 0;
  try {
    try {
      try {
        RunSequence(run);
      } catch (const std::bad_alloc&) {
        throw Failure{kOutOfMemory, ""};
      }
    } catch (const Failure& failure) {
      ErrorRecovery(run, failure);
    }
  } catch (const RunEnded& end) {
    status = end.status;
  } catch (const Failure& failure) {
    status = ReportFailure(run, failure);
  } catch (const std::bad_alloc&) {
    status = ReportFailure(run, Failure{kOutOfMemory, ""});
  }
  // A run cut short in the middle of a bulletin line still leaves a file of
  // whole lines; what could not be written is lost with the disk it needed.
  try {
    EndUnfinishedLine(run.files, kBulletinChannel);
  } catch (const Failure&) {
  }
  return status;
}

int RunOnSystem(int argc, const char* const* argv) {
  auto console = std::make_unique<Console>();
  try {
    TerminalGuard terminal(*console);
    int status = RunDayscan(*console, LocalDate, CommandTail(argc, argv));
    DetachTerminal(*console, "");
    return status;
  } catch (...) {
    // Unwinding to here has put the terminal back; the exception then ends
    // the program as it would have.
    throw;
  }
}

}  // namespace dayscan
