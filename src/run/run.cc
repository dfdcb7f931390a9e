#include "run/run.h"

#include <cstdio>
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
  // Help works in any directory: nothing is read for it.
  if (AsksForHelp(run.command_tail))
    SyntaxScreen(run, kStatusComplete);
  ReadConfiguration(run);
  DeriveOutputNames(run);
  ResetDayCounters(run);
  if (run.BulletinPath == ".BBS")
    SyntaxScreen(run, kStatusUsage);
  if (std::string why = WhyNoBulletin(run.OutputBase, run.typed_tail); !why.empty())
    SyntaxScreen(run, kStatusUsage, why);

  run.TodayStamp = MakeTodayStamp(run.today());
  DrawStatusScreen(run.console);
  ShowStatus(run.console, kStatusOpening);
  Pause(run.console, 1);
  ShowStatus(run.console, kStatusReading);

  WriteBulletinHeading(run);
  run.NodeCounter = 0;
  run.ScanStarted = "YES";
  ScanNodeLogs(run, WriteCallerLine);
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
  return kStatusIncomplete;
}

// The first line of the plain final screen, so that a log of many runs
// shows when each ran and how it ended.
std::string RunLine(const DateTime& started, int status) {
  char text[96];
  std::snprintf(text, sizeof text,
                "dayscan %s, run of %04d-%02d-%02d %02d:%02d:%02d, exit status %d", kVersion,
                started.date.year, started.date.month, started.date.day, started.hour,
                started.minute, started.second, status);
  return text;
}

}  // namespace

int RunDayscan(Console& console, std::function<Date()> today, const std::string& typed_tail,
               FileOps file_ops) {
  RunState run(console, std::move(today), NormalCommandTail(typed_tail));
  run.files.ops = std::move(file_ops);
  run.typed_tail = TrimLeadingBlanks(typed_tail);
  // The names derived from the tail are looked for as typed first.
  run.files.typed_tail = run.typed_tail;
  run.files.on_refused = [&run](const Failure& failure, int attempts) {
    RetryRefusedAccess(run, failure, attempts);
  };
  int status = kStatusComplete;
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

int RunOnSystem(int argc, const char* const* argv, const SystemRunHooks& hooks) {
  const DateTime started = LocalDateTime();
  auto console = std::make_unique<Console>();
  try {
    TerminalGuard terminal(*console);
    // The test build's call comes first, so that a hold at a pause comes
    // with the screen as the pause shows it, before the wait.
    if (hooks.on_pause) {
      console->ops.pause = [on_pause = hooks.on_pause, pause = console->ops.pause](int seconds) {
        on_pause();
        if (pause)
          pause(seconds);
      };
    }
    int status =
        RunDayscan(*console, LocalDate, TypedCommandTail(argc, argv), hooks.file_ops);
    if (!DetachTerminal(*console, RunLine(started, status))) {
      // The screen that says how the run ended is lost, so the run is not a
      // complete one; an end that already says so keeps its status.
      std::fputs("dayscan: the final screen could not be written to standard output\n", stderr);
      if (status == kStatusComplete)
        status = kStatusIncomplete;
    }
    return status;
  } catch (...) {
    // Unwinding to here has put the terminal back; the exception then ends
    // the program as it would have.
    throw;
  }
}

}  // namespace dayscan
