#include "run/run.h"

#include <cstdio>
#include <memory>
#include <new>
#include <utility>

#include "bulletin/bulletin_heading.h"
#include "bulletin/caller_line.h"
#include "platform/console/terminal.h"
#include "platform/files/files.h"
#include "platform/support/command_tail.h"
#include "platform/support/failure.h"
#include "platform/system/signals.h"
#include "platform/system/version.h"
#include "run/configuration.h"
#include "run/day_option.h"
#include "run/error_recovery.h"
#include "run/finish.h"
#include "run/help_text.h"
#include "run/run_end.h"
#include "run/summary_line.h"
#include "scan/scan_node_logs.h"
#include "screen/status_screen.h"
#include "state/run_state.h"

namespace dayscan {

namespace {

// Steps 1 to 14 of the run: from start-up to the fall-through into Finish.
[[noreturn]] void RunSequence(RunState& run) {
  Print(run.console, "Initializing...", true);
  Pause(run.console, 1);
  ReadConfiguration(run);
  DeriveOutputNames(run);
  ResetDayCounters(run);
  if (!run.refused_day.empty())
    SyntaxScreen(run, kStatusUsage, run.refused_day);
  if (run.BulletinPath == ".BBS")
    SyntaxScreen(run, kStatusUsage);
  if (std::string why = WhyNoBulletin(run.OutputBase, run.typed_tail); !why.empty())
    SyntaxScreen(run, kStatusUsage, why);

  run.TodayStamp = MakeTodayStamp(run.run_date);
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

// The first line of the plain final screen, so that a log of many runs
// shows when each ran and how it ended; a signal ends it its own way.
std::string RunLineStart(const DateTime& started) {
  char text[96];
  std::snprintf(text, sizeof text, "dayscan %s, run of %04d-%02d-%02d %02d:%02d:%02d, ", kVersion,
                started.date.year, started.date.month, started.date.day, started.hour,
                started.minute, started.second);
  return text;
}

std::string RunLine(const DateTime& started, int status) {
  return RunLineStart(started) + "exit status " + std::to_string(status);
}

// Runs the run from its start to one of its ends and gives its exit status:
// every end is made where it is met, by throwing RunEnded; a failure goes to
// error recovery, and once recovery is in force, to a report of it. The
// ends, and what they leave:
//
//   end                                      screen                       status  bulletins
//   the normal end                           the status screen, "That's   0       both new ones
//                                            All Folks!!!!"                       in place
//   a failure in the scan, within the node   the status screen, the       1       both new ones,
//   count                                    cause on row 12                      finished early
//   a RIP bulletin that cannot be written    the status screen, one line  1       new text, old RIP
//   a bulletin that cannot be put in place   the status screen, one line  1       the old ones
//   no name, or a name that is refused       SyntaxScreen                 2       untouched
//   a missing directory (76), a refusal      OutputPathScreen             1       the old ones
//   (75) or a file in use (70) at its bound
//   any other failure before the scan, or    FailureScreen                1       the old ones
//   beyond the node count
//   a failure while recovery is in force     one line on row 12           1       the old ones
//
// The help and the version end before a run begins; a signal that ends the
// process puts the terminal back and removes the new files in its handler.
int RunToItsEnd(RunState& run) {
  std::function<void()> next = [&run] { RunSequence(run); };
  for (;;) {
    Failure failure{kOutOfMemory, ""};
    try {
      next();
      return kStatusIncomplete;  // not reached: each step ends the run itself
    } catch (const RunEnded& end) {
      return end.status;
    } catch (const Failure& raised) {
      failure = raised;
    } catch (const std::bad_alloc&) {
      // Out of memory is a failure as any other, with nothing to say.
    }
    if (run.recovery_in_force)
      next = [&run, failure] { ReportFailure(run, failure); };
    else
      next = [&run, failure] { ErrorRecovery(run, failure); };
  }
}

}  // namespace

int RunDayscan(Console& console, const std::function<Date()>& today, const std::string& typed_tail,
               std::shared_ptr<FileSystem> file_system, std::string* summary_line) {
  // A tail that asks for the help or the version asks for no run.
  if (!HelpOrVersionText(typed_tail).empty())
    return kStatusComplete;
  // Read once: a run that crosses midnight lists one day's callers under
  // that day's date. An option that names the day leaves the output base
  // after it as the tail of a run of that day.
  const DayOption day = ReadDayOption(TrimLeadingBlanks(typed_tail));
  RunState run(console, RunDate(day, today), NormalCommandTail(day.rest));
  if (file_system)
    run.files.system = std::move(file_system);
  run.typed_tail = day.rest;
  run.refused_day = day.refused;
  // The names derived from the tail are looked for as typed first.
  run.files.typed_tail = run.typed_tail;
  run.files.wait_to_retry = [&run](const Failure& failure, int attempts,
                                   const RetryPolicy& policy) {
    WaitToRetry(run, failure, attempts, policy);
  };
  const int status = [&run] {
    RetryScope told(run.files, kRetryTold);
    return RunToItsEnd(run);
  }();
  // Every end but a whole bulletin put in place leaves the old bulletins:
  // the new files still here go.
  DiscardNewFiles(run.files);
  if (summary_line != nullptr)
    *summary_line = SummaryLine(run);
  return status;
}

int RunOnSystem(int argc, const char* const* argv, const SystemRunHooks& hooks) {
  const std::string typed_tail = TypedCommandTail(argc, argv);
  // Answered before the terminal is touched: no screen, no pause.
  if (std::string text = HelpOrVersionText(typed_tail); !text.empty())
    return PrintHelpOrVersion(text);
  const DateTime started = LocalDateTime();
  auto console = std::make_unique<Console>();
  try {
    TerminalGuard terminal(*console);
    SetSignalRunLine(RunLineStart(started), ", old bulletins kept");
    // The test build's call comes first, so that a hold at a pause comes
    // with the screen as the pause shows it, before the wait.
    if (hooks.on_pause) {
      console->ops.pause = [on_pause = hooks.on_pause, pause = console->ops.pause](int seconds) {
        on_pause();
        if (pause)
          pause(seconds);
      };
    }
    std::string summary;
    int status = RunDayscan(*console, LocalDate, typed_tail, hooks.file_system, &summary);
    if (!DetachTerminal(*console, RunLine(started, status), summary)) {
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
