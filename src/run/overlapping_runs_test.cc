// Runs of the program that overlap, as when several nodes run the same
// hourly event or the sysop runs it by hand beside cron: each bulletin is
// written by one run at a time, and the bulletins at the end are whole and
// of one run. Each test runs the built program with its real pauses.

#include <gtest/gtest.h>
#include <cstddef>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/date.h"
#include "testing/test_holds.h"
#include "testing/test_shell.h"
#include "testing/test_terminal.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

constexpr char kOldBulletin[] = "yesterday's bulletin\r\n@PAUSE@\r\n";
constexpr char kOldRipBulletin[] = "yesterday's RIP bulletin\r\n";

std::string TodayRecord(const std::string& name) {
  return "----------------------------------------\r\n14:05 " + name + " [1] - TOWN at 2400 on " +
         MakeTodayStamp(LocalDate()) + " 14:05:00\r\n14:09 Logged: 4 min, was on\r\n";
}

void WriteOverlapBoard() {
  WriteBoard("2", {{"ACTIVITY.001", TodayRecord("ANN")}, {"ACTIVITY.002", TodayRecord("BOB")}});
  WriteFile("DAYSCAN.RIP", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n");
}

std::set<std::string> FilesHere() {
  std::set<std::string> names;
  for (const std::string& name : DirectoryListing())
    names.insert(name.substr(2));  // without "./"
  return names;
}

// A shell command that starts a run of `base` in the background and notes
// its exit status in `base`-`n`.status once it ends.
std::string RunInBackground(const std::string& base, int n) {
  const std::string status = base + "-" + std::to_string(n) + ".status";
  return "(" + ShellQuote(DAYSCAN_EXE) + " " + base + " </dev/null >/dev/null 2>&1; echo $? >" +
         status + ") & ";
}

// Reads both bulletins over and over while `running`, keeping what it saw.
struct Reader {
  std::atomic<bool> running = true;
  std::set<std::string> seen_bulletins;
  std::set<std::string> seen_rip_bulletins;
  std::thread thread{[this] {
    while (running) {
      seen_bulletins.insert(ReadFile("OUT.BBS"));
      seen_rip_bulletins.insert(ReadFile("OUT.RIP"));
    }
  }};
  void Stop() {
    running = false;
    thread.join();
  }
};

TEST(OverlappingRuns, EveryRunEndsWellAndTheBulletinsAreOneRunsWhole) {
  if (RunCommand("true").status != 0)
    GTEST_SKIP() << "needs a POSIX shell to start the program";
  ScopedTempDir dir;
  WriteOverlapBoard();
  // What a run alone writes.
  ASSERT_EQ(RunCommand(ShellQuote(DAYSCAN_EXE) + " OUT </dev/null >/dev/null").status, 0);
  const std::string alone = ReadFile("OUT.BBS");
  const std::string alone_rip = ReadFile("OUT.RIP");
  ASSERT_NE(alone.find("BOB"), std::string::npos);
  ASSERT_NE(alone_rip.find("BOB"), std::string::npos);

  struct Case {
    const char* what;
    std::vector<const char*> delays;  // before each run after the first, in seconds
  } cases[] = {
      {"two at once", {"0"}},
      {"two 0.3 s apart", {"0.3"}},
      {"two 1.2 s apart", {"1.2"}},
      {"two 2.5 s apart", {"2.5"}},
      {"three 0.4 s apart", {"0.4", "0.4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("OUT.BBS", kOldBulletin);
    WriteFile("OUT.RIP", kOldRipBulletin);
    const std::set<std::string> board = FilesHere();
    std::string command = RunInBackground("OUT", 0);
    for (std::size_t n = 0; n < c.delays.size(); ++n)
      command += std::string("sleep ") + c.delays[n] + "; " +
                 RunInBackground("OUT", static_cast<int>(n) + 1);
    Reader reader;
    ASSERT_EQ(RunCommand(command + "wait").status, 0);
    reader.Stop();
    for (std::size_t n = 0; n <= c.delays.size(); ++n) {
      const std::string status = "OUT-" + std::to_string(n) + ".status";
      EXPECT_EQ(ReadFile(status), "0\n") << "run " << n;
      std::remove(status.c_str());
    }
    EXPECT_EQ(ReadFile("OUT.BBS"), alone);
    EXPECT_EQ(ReadFile("OUT.RIP"), alone_rip);
    EXPECT_EQ(FilesHere(), board);
    // Whatever a caller read was a whole bulletin, old or new.
    for (const std::string& read : reader.seen_bulletins)
      EXPECT_TRUE(read == kOldBulletin || read == alone) << read;
    for (const std::string& read : reader.seen_rip_bulletins)
      EXPECT_TRUE(read == kOldRipBulletin || read == alone_rip) << read;
  }
}

// Two crontab lines writing two bulletins into one directory at once.
TEST(OverlappingRuns, TwoBulletinsInOneDirectoryNeverMeet) {
  if (RunCommand("true").status != 0)
    GTEST_SKIP() << "needs a POSIX shell to start the program";
  ScopedTempDir dir;
  WriteOverlapBoard();
  ASSERT_EQ(RunCommand(RunInBackground("OUT", 0) + RunInBackground("OTHER", 0) + "wait").status, 0);
  EXPECT_EQ(ReadFile("OUT-0.status"), "0\n");
  EXPECT_EQ(ReadFile("OTHER-0.status"), "0\n");
  for (const char* name : {"OUT.BBS", "OTHER.BBS", "OUT.RIP", "OTHER.RIP"})
    EXPECT_NE(ReadFile(name).find("@PAUSE@"), std::string::npos) << name;
  EXPECT_EQ(ReadFile("OUT.BBS"), ReadFile("OTHER.BBS"));
  for (const char* left : {"OUT.BB$", "OTHER.BB$", "OUT.RI$", "OTHER.RI$"})
    EXPECT_FALSE(FileExists(left)) << left;
}

// A run stopped while it writes holds its bulletin: another run waits for
// it within a bound, then ends as for a refused access naming the process
// that holds it, and leaves the old bulletins; the first, continued,
// finishes as usual.
TEST(OverlappingRuns, ARunThatHoldsTheBulletinTooLongIsWaitedForWithinABound) {
  if (RunCommand("true").status != 0)
    GTEST_SKIP() << "needs a POSIX shell to start the program";
  ScopedTempDir dir;
  WriteOverlapBoard();
  WriteFile("OUT.BBS", kOldBulletin);
  WriteFile("OUT.RIP", kOldRipBulletin);
  std::thread first([] {
    RunCommand("echo $$ > first.pid; exec " + ShellQuote(DAYSCAN_EXE) +
               " OUT </dev/null >first.txt 2>&1; ");
  });
  // Stopped once it holds the lock, which flock(1) then cannot take.
  ASSERT_TRUE(WaitUntil([] {
    return FileExists("first.pid") && FileExists("OUT.BB$") &&
           RunCommand("flock -n OUT.BB$ true").status == 1;
  }));
  const std::string pid = std::to_string(std::stoi(ReadFile("first.pid")));
  RunCommand("kill -STOP " + pid);
  CommandResult second = RunCommand(ShellQuote(DAYSCAN_EXE) + " OUT </dev/null");
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.output.find("Output Path and FileName Incorrect!"), std::string::npos)
      << second.output;
  // The cause names the run that holds the lock, for the sysop to look at.
  EXPECT_NE(second.output.find("OUT.BB$: in use by another run of dayscan, process " + pid +
                               " (dayscan)"),
            std::string::npos)
      << second.output;
  EXPECT_EQ(ReadFile("OUT.BBS"), kOldBulletin);
  EXPECT_EQ(ReadFile("OUT.RIP"), kOldRipBulletin);
  RunCommand("kill -CONT " + pid);
  first.join();
  EXPECT_NE(ReadFile("OUT.BBS").find("@PAUSE@"), std::string::npos);
  EXPECT_NE(ReadFile("OUT.RIP").find("@PAUSE@"), std::string::npos);
  EXPECT_FALSE(FileExists("OUT.BB$"));
  EXPECT_FALSE(FileExists("OUT.RI$"));
}

// Input piped in ends the pauses (the way to run without them), never the
// wait for another run: `yes | dayscan` beside a run that holds the
// bulletin waits on the clock until that run lets go, then ends well.
TEST(OverlappingRuns, PipedKeysDoNotCutTheWaitForAnotherRun) {
  if (RunCommand("command -v yes").status != 0)
    GTEST_SKIP() << "needs a POSIX shell and yes to start the program";
  ScopedTempDir dir;
  WriteOverlapBoard();
  WriteFile("OUT.BBS", kOldBulletin);
  const Holds holds(dir.path, {"replace-OUT.BBS"});
  std::thread first([&] { RunCommand(holds.Program() + " OUT </dev/null >/dev/null 2>&1"); });
  ASSERT_TRUE(holds.WaitHeld("replace-OUT.BBS")) << holds.LastStep();
  std::thread second([] {
    RunCommand("yes | " + ShellQuote(DAYSCAN_EXE) + " OUT >/dev/null 2>&1; echo $? >second.status");
  });
  // Long enough for piped keys to have ended every one of its waits.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  EXPECT_FALSE(FileExists("second.status"));
  holds.Release("replace-OUT.BBS");
  first.join();
  second.join();
  EXPECT_EQ(ReadFile("second.status"), "0\n");
  EXPECT_NE(ReadFile("OUT.BBS").find("@PAUSE@"), std::string::npos);
  EXPECT_FALSE(FileExists("OUT.BB$"));
  EXPECT_FALSE(FileExists("OUT.RI$"));
}

}  // namespace
}  // namespace dayscan
