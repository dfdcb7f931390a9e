#include "platform/system/signals.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/support/failure.h"
#include "testing/test_child.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

void WriteOut(std::string_view text) {
  ssize_t put = write(STDOUT_FILENO, text.data(), text.size());
  (void)put;
}

// Put-backs that show they ran; the second as where the screen is drawn.
bool MarkPutBack() {
  WriteOut("[back]");
  return false;
}

bool MarkPutBackOnScreen() {
  WriteOut("[back]");
  return true;
}

// Runs `then` in a child process, whose standard output is the report,
// once it has noted two new files and forgotten one of them (put in
// place), set the run line and the terminal's put-back and installed the
// handlers. The handlers are the process's, so each case runs in a child
// of its own and leaves the test process as it was.
ChildResult RunInChildWithARun(TerminalPutBack put_back, const std::function<void()>& then) {
  WriteFile("new-one", "half a bulletin");
  WriteFile("new-two", "a bulletin in place");
  return RunInChild({.output_in_report = true}, [&](std::string&) {
    AddPendingFile("new-one");
    AddPendingFile("new-two");
    DropPendingFile("new-two");
    SetTerminalPutBack(put_back);
    SetSignalRunLine("dayscan 2.00, run of 04-Jan-27 03:50, ", ", old bulletins kept");
    InstallSignalHandlers();
    then();
    return 0;
  });
}

// Each signal that ends a run removes only the files still pending, puts
// the terminal back first, writes the run line unless the screen shows
// the end, and ends the process by the same signal.
TEST(SignalsTest, AnEndSignalUndoesTheRunThenEndsByItself) {
  struct Case {
    int signal_number;
    TerminalPutBack put_back;
    const char* output;
  } cases[] = {
      {SIGTERM, MarkPutBack,
       "[back]dayscan 2.00, run of 04-Jan-27 03:50, ended by SIGTERM, exit status 143, old "
       "bulletins kept\n"},
      {SIGINT, MarkPutBack,
       "[back]dayscan 2.00, run of 04-Jan-27 03:50, ended by SIGINT, exit status 130, old "
       "bulletins kept\n"},
      {SIGHUP, MarkPutBackOnScreen, "[back]"},
      {SIGRTMIN + 2, nullptr,
       "dayscan 2.00, run of 04-Jan-27 03:50, ended by SIGRTMIN+2, exit status 164, old "
       "bulletins kept\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal_number);
    ScopedTempDir dir;
    ChildResult end = RunInChildWithARun(c.put_back, [&c] { kill(getpid(), c.signal_number); });
    EXPECT_EQ(end.end_signal, c.signal_number);
    EXPECT_EQ(end.report, c.output);
    EXPECT_FALSE(FileExists("new-one"));
    EXPECT_TRUE(FileExists("new-two"));
  }
}

// The kernel's own SIGXFSZ for a write past the file size limit is the
// write's failure (EFBIG), which the run reports as a full disk, not an
// end.
TEST(SignalsTest, AWritePastTheFileSizeLimitFailsAndEndsNothing) {
  ScopedTempDir dir;
  ChildResult end = RunInChildWithARun(nullptr, [] {
    rlimit limit{8, 8};
    setrlimit(RLIMIT_FSIZE, &limit);
    int fd = open("big", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ssize_t first = write(fd, "0123456789", 10);
    ssize_t second = write(fd, "0123456789", 10);
    WriteOut(first == 8 && second < 0 && errno == EFBIG ? "refused" : "not refused");
  });
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.report, "refused");
  EXPECT_TRUE(FileExists("new-one"));
}

// A signal that comes while the end signals are held takes effect only
// once the hold ends: nothing between is cut.
TEST(SignalsTest, AHeldSignalEndsTheProcessOnceTheHoldEnds) {
  ScopedTempDir dir;
  ChildResult end = RunInChildWithARun(nullptr, [] {
    {
      EndSignalsHeld held;
      kill(getpid(), SIGTERM);
      WriteFile("during-the-hold", "");
    }
    WriteFile("after-the-hold", "");
  });
  EXPECT_EQ(end.end_signal, SIGTERM);
  EXPECT_EQ(end.report,
            "dayscan 2.00, run of 04-Jan-27 03:50, ended by SIGTERM, exit status 143, old "
            "bulletins kept\n");
  EXPECT_TRUE(FileExists("during-the-hold"));
  EXPECT_FALSE(FileExists("after-the-hold"));
  EXPECT_FALSE(FileExists("new-one"));
}

void OwnHandler(int) {}

// What stood before is put back whole: a handler of the caller's, an
// ignored signal (which the handlers leave ignored), the default of a
// closed output; and the handlers go in again after.
TEST(SignalsTest, RestorePutsBackEveryHandlerThatWasThere) {
  ChildResult end = RunInChild({.output_in_report = true}, [](std::string&) {
    signal(SIGTERM, OwnHandler);
    signal(SIGUSR1, SIG_IGN);
    signal(SIGPIPE, SIG_DFL);
    auto handler_of = [](int signal_number) {
      struct sigaction now {};
      sigaction(signal_number, nullptr, &now);
      return now.sa_handler;
    };
    InstallSignalHandlers();
    IgnoreClosedOutput();
    std::string seen;
    seen += handler_of(SIGTERM) != OwnHandler ? "installed " : "not installed ";
    seen += handler_of(SIGUSR1) == SIG_IGN ? "ignored-kept " : "ignored-lost ";
    seen += handler_of(SIGPIPE) == SIG_IGN ? "pipe-ignored " : "pipe-not-ignored ";
    RestoreSignalHandlers();
    seen += handler_of(SIGTERM) == OwnHandler ? "restored " : "not restored ";
    seen += handler_of(SIGPIPE) == SIG_DFL ? "pipe-restored " : "pipe-not-restored ";
    seen += handler_of(SIGUSR1) == SIG_IGN ? "ignored-kept " : "ignored-lost ";
    InstallSignalHandlers();
    seen += handler_of(SIGTERM) != OwnHandler ? "again" : "not again";
    WriteOut(seen);
    return 0;
  });
  EXPECT_EQ(end.report,
            "installed ignored-kept pipe-ignored restored pipe-restored ignored-kept again");
}

// The slots are few and fixed, so that a handler may walk them: one too
// many, or a name too long, is refused before the file is made.
TEST(SignalsTest, PendingFilesAreRefusedBeyondTheirSlots) {
  for (const char* name : {"one", "two", "three", "four"})
    AddPendingFile(name);
  EXPECT_EQ(FailureCodeOf([] { AddPendingFile("five"); }), kFileAlreadyOpen);
  for (const char* name : {"one", "two", "three", "four"})
    DropPendingFile(name);
  EXPECT_EQ(FailureCodeOf([] { AddPendingFile(std::string(4096, 'x')); }), kBadFileName);
  static int left;
  left = 0;
  ForEachPendingFile([](const char*) { ++left; });
  EXPECT_EQ(left, 0);
}

}  // namespace
}  // namespace dayscan
