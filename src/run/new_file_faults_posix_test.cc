// The system fails a call on a new file, by strace's fault injection into
// the built program: its lock, its length, its owner, its mode, its
// attributes. Every such failure ends the run with status 1, and no new
// file is left behind. (Piped keys end the run's pauses.)

#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>

#include "testing/test_shell.h"
#include "testing/test_terminal.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

TEST(NewFileFaults, EveryFailedCallOnANewFileRemovesIt) {
  if (RunCommand("command -v strace && strace -f -qq -e trace=none true").status != 0)
    GTEST_SKIP() << "needs strace, allowed to trace here";
  const bool marks = RunCommand("command -v setfattr").status == 0;
  // Each call at its first and second use on the new files (-P, by their
  // whole paths): one for each. A sanitizer build's runtime makes such
  // calls of its own.
  std::set<std::string> injected_calls;
  for (const char* call : {"flock", "ftruncate", "fchown", "fchmod", "fsetxattr"}) {
    for (int when = 1; when <= 2; ++when) {
      SCOPED_TRACE(std::string(call) + " failing at its use " + std::to_string(when));
      ScopedTempDir dir;
      WriteBoard("1", {});
      WriteFile("DAYSCAN.RIP", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n");
      WriteFile("OUT.BBS", "yesterday's bulletin\r\n");
      WriteFile("OUT.RIP", "yesterday's RIP bulletin\r\n");
      // An attribute to keep, so that the run sets one on each new file.
      if (marks)
        RunCommand("setfattr -n user.board.note -v kept OUT.BBS OUT.RIP");
      const CommandResult run = RunCommand(
          // The leak checker of a sanitizer build cannot work under a tracer.
          "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o trace.txt -P " +
          ShellQuote(dir.path + "/OUT.BB$") + " -P " + ShellQuote(dir.path + "/OUT.RI$") +
          " -e trace=" + std::string(call) + " -e inject=" + call +
          ":error=EIO:when=" + std::to_string(when) + " " + "sh -c 'yes | exec \"$0\" OUT' " +
          ShellQuote(DAYSCAN_EXE) + " >/dev/null 2>&1");
      const bool injected = ReadFile("trace.txt").find("(INJECTED)") != std::string::npos;
      if (injected) {
        injected_calls.insert(call);
        EXPECT_EQ(run.status, 1) << ReadFile("trace.txt");
      } else {
        EXPECT_EQ(run.status, 0) << ReadFile("trace.txt");
      }
      EXPECT_FALSE(FileExists("OUT.BB$"));
      EXPECT_FALSE(FileExists("OUT.RI$"));
    }
  }
  // The calls every run makes on its new files were met.
  for (const char* call : {"flock", "fchown", "fchmod"})
    EXPECT_EQ(injected_calls.count(call), 1u) << call;
}

}  // namespace
}  // namespace dayscan
