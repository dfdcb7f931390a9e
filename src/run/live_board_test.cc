// The program on a live board: callers read the bulletins while it runs,
// a signal may end it at any moment, and the logs may hold anything. Each
// test runs the built program, or its test build held at a named step, with
// its real one-second pauses.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/date.h"
#include "scan/scan_node_logs.h"
#include "platform/test_holds.h"
#include "platform/test_terminal.h"
#include "test_util.h"

namespace dayscan {
namespace {

constexpr char kOldBulletin[] = "yesterday's bulletin\r\n@PAUSE@\r\n";
constexpr char kOldRipBulletin[] = "yesterday's RIP bulletin\r\n";
constexpr char kNewFile[] = "DAYSCAN.TMP";
constexpr char kSeparator[] = "----------------------------------------";

std::string TodayHeader(const std::string& name) {
  return "14:05 " + name + " [1] - TOWN at 2400 on " + MakeTodayStamp(LocalDate()) + " 14:05:00";
}

std::string TodayRecord(const std::string& name) {
  return std::string(kSeparator) + "\r\n" + TodayHeader(name) +
         "\r\n14:09 Logged: 4 min, was on\r\n";
}

std::string Lines(const char* text, int count) {
  std::string lines;
  for (int n = 0; n < count; ++n)
    lines += std::string(text) + "\r\n";
  return lines;
}

bool IsWholeBulletin(const std::string& bulletin) {
  return bulletin.size() > 9 && bulletin.compare(bulletin.size() - 9, 9, "@PAUSE@\r\n") == 0;
}

std::set<std::string> FilesHere() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.insert(entry.path().filename().string());
  return names;
}

// The names the board's own files are left with: the harness's aside.
std::set<std::string> BoardFilesLeft() {
  std::set<std::string> left = FilesHere();
  for (const char* harness : {"holds", "pid.txt", "pane-start.fifo", "pane-status.txt"})
    left.erase(harness);
  return left;
}

// Readers of the bulletin meet the run on both sides of the replacement:
// held with the new bulletin complete beside the old one, every read gives
// the old one; held just after, the new one; and while the replacement
// itself goes on, the one or the other, whole.
TEST(LiveBoard, ReadersSeeTheOldBulletinOrTheNewOneWhole) {
  if (RunCommand("true").status != 0)
    GTEST_SKIP() << "needs a POSIX shell to start the program";
  ScopedTempDir dir;
  WriteBoard("2", {{"ACTIVITY.001", TodayRecord("ANN")}, {"ACTIVITY.002", TodayRecord("BOB")}});
  WriteFile("OUT.BBS", kOldBulletin);
  const Holds holds(dir.path, {"replace-OUT.BBS", "replaced-OUT.BBS"});
  std::atomic<bool> running = true;
  std::thread program([&] {
    RunCommand(holds.Program() + " OUT </dev/null >/dev/null");
    running = false;
  });
  // Each read counts in the phase it began and ended in, else in kAround:
  // one that began in a hold and ended after it counts as around it.
  enum Phase { kAround, kBeforeIt, kAfterIt, kPhases };
  std::atomic<int> phase = kAround;
  std::mutex mutex;
  std::map<std::string, long> seen[kPhases];
  auto reader = [&] {
    while (running) {
      int began = phase;
      std::string read = ReadFile("OUT.BBS");
      std::lock_guard lock(mutex);
      ++seen[phase == began ? began : kAround][read];
    }
  };
  auto reads_in = [&](int in) {
    std::lock_guard lock(mutex);
    long reads = 0;
    for (const auto& [read, count] : seen[in])
      reads += count;
    return reads;
  };
  std::vector<std::thread> readers;
  for (int n = 0; n < 3; ++n)
    readers.emplace_back(reader);

  // Held with the new bulletin complete and closed beside the old one.
  bool held_before = holds.WaitHeld("replace-OUT.BBS");
  EXPECT_TRUE(held_before) << "last step: " << holds.LastStep();
  if (!held_before)
    holds.ReleaseAll();
  const std::string bulletin = ReadFile(kNewFile);
  EXPECT_TRUE(IsWholeBulletin(bulletin)) << bulletin;
  phase = kBeforeIt;
  EXPECT_TRUE(WaitUntil([&] { return reads_in(kBeforeIt) >= 100; }));
  phase = kAround;
  holds.Release("replace-OUT.BBS");

  // Held with the old one replaced.
  bool held_after = held_before && holds.WaitHeld("replaced-OUT.BBS");
  EXPECT_TRUE(held_after) << "last step: " << holds.LastStep();
  EXPECT_FALSE(FileExists(kNewFile));
  phase = kAfterIt;
  EXPECT_TRUE(WaitUntil([&] { return reads_in(kAfterIt) >= 100; }));
  phase = kAround;
  holds.Release("replaced-OUT.BBS");

  program.join();
  for (std::thread& thread : readers)
    thread.join();
  EXPECT_EQ(ReadFile("OUT.BBS"), bulletin);
  EXPECT_NE(bulletin.find("ANN"), std::string::npos);
  EXPECT_NE(bulletin.find("BOB"), std::string::npos);
  EXPECT_EQ(seen[kBeforeIt][kOldBulletin], reads_in(kBeforeIt));
  EXPECT_EQ(seen[kAfterIt][bulletin], reads_in(kAfterIt));
  for (const auto& [read, count] : seen[kAround])
    EXPECT_TRUE(read == kOldBulletin || read == bulletin) << count << " reads saw:\n" << read;
  std::printf("reads: %ld before the replacement, %ld after it, %ld around the holds\n",
              reads_in(kBeforeIt), reads_in(kAfterIt), reads_in(kAround));
  EXPECT_FALSE(FileExists(kNewFile));
}

enum class Moment {
  kBeforeTheHeading,   // the pause after the opening status
  kDuringTheScan,      // the node loop, with the new bulletin begun
  kBeforeTheClosing,   // the pause before the closing section
  kDuringTheRipStep,   // the text bulletin in place, the RIP bulletin begun
};

const char* Describe(Moment moment) {
  switch (moment) {
    case Moment::kBeforeTheHeading: return "before the heading";
    case Moment::kDuringTheScan: return "during the scan";
    case Moment::kBeforeTheClosing: return "before the closing section";
    case Moment::kDuringTheRipStep: return "during the RIP step";
  }
  return "";
}

// The step the run is held at for each moment: the second pause (after
// "Opening", the first is "Initializing"), node 2's log opened with node 1
// scanned, the third pause, and the new RIP bulletin made.
std::string HoldStep(Moment moment) {
  switch (moment) {
    case Moment::kBeforeTheHeading: return "pause-2";
    case Moment::kDuringTheScan: return "open-ACTIVITY.002";
    case Moment::kBeforeTheClosing: return "pause-3";
    case Moment::kDuringTheRipStep: return "new-file-OUT.RIP";
  }
  return "";
}

// Runs the test build of the program in a terminal, holds it at `moment`,
// sends `signal_name` (as kill(1) takes it; "INT" is Ctrl-C typed in the
// terminal) there, and checks what the run leaves behind.
void EndRunBySignal(const std::string& signal_name, Moment moment) {
  const std::string step = HoldStep(moment);
  SCOPED_TRACE(std::string("SIG") + signal_name + " " + Describe(moment) + ", held at " + step);
  ScopedTempDir dir;
  WriteBoard("2", {{"ACTIVITY.001", TodayRecord("ANN")}, {"ACTIVITY.002", TodayRecord("BOB")}});
  WriteFile("DAYSCAN.RIP", Lines("RIP", 8));
  WriteFile("OUT.BBS", kOldBulletin);
  WriteFile("OUT.RIP", kOldRipBulletin);
  const std::set<std::string> board = FilesHere();
  const Holds holds(dir.path, {step});

  TmuxPane pane(dir.path, "sh -c " + ShellQuote("echo $$ > pid.txt; exec " + holds.Program() +
                                                " OUT"));
  pane.Start();
  ASSERT_TRUE(holds.WaitHeld(step)) << "last step: " << holds.LastStep();
  // Where the run is held, as the screen and the files show it.
  switch (moment) {
    case Moment::kBeforeTheHeading:
      EXPECT_TRUE(pane.WaitForText("Opening WILDCAT Logs"));
      EXPECT_FALSE(FileExists(kNewFile));
      break;
    case Moment::kDuringTheScan:
      EXPECT_TRUE(pane.WaitForText("Reading WILDCAT Logs"));
      EXPECT_TRUE(FileExists(kNewFile));
      break;
    case Moment::kBeforeTheClosing:
      EXPECT_TRUE(pane.WaitForText("Writing Output Files"));
      EXPECT_TRUE(FileExists(kNewFile));
      break;
    case Moment::kDuringTheRipStep:
      EXPECT_TRUE(IsWholeBulletin(ReadFile("OUT.BBS")));
      EXPECT_TRUE(FileExists(kNewFile));
      break;
  }
  if (signal_name == "INT")
    pane.Tmux("send-keys -t dayscan C-c");
  else
    RunCommand("kill -" + signal_name + " " + std::to_string(std::stoi(ReadFile("pid.txt"))));
  ASSERT_TRUE(pane.WaitForEnd());
  EXPECT_EQ(holds.LastStep(), step) << "the run went on past its hold";

  if (moment == Moment::kDuringTheRipStep) {
    // The text bulletin was complete and in place before the RIP step.
    EXPECT_TRUE(IsWholeBulletin(ReadFile("OUT.BBS")));
  } else {
    EXPECT_EQ(ReadFile("OUT.BBS"), kOldBulletin);
  }
  EXPECT_EQ(ReadFile("OUT.RIP"), kOldRipBulletin);
  std::set<std::string> left = BoardFilesLeft();
  // Nothing can remove the new file after SIGKILL; the next run replaces it.
  if (signal_name == "KILL")
    left.erase(kNewFile);
  EXPECT_EQ(left, board);
  if (signal_name != "KILL")
    return;

  WriteFile("DAYSCAN.CFG", SettingsFile("logs\\", "2"));
  ASSERT_EQ(RunCommand("yes | " + ShellQuote(DAYSCAN_EXE) + " OUT >/dev/null").status, 0);
  EXPECT_TRUE(IsWholeBulletin(ReadFile("OUT.BBS")));
  EXPECT_NE(ReadFile("OUT.RIP").find("@PAUSE@"), std::string::npos);
  EXPECT_FALSE(FileExists(kNewFile));
}

void EndRunsBySignal(const std::string& signal_name) {
  if (!TmuxAvailable())
    GTEST_SKIP() << "needs tmux, run from a POSIX shell";
  for (Moment moment : {Moment::kBeforeTheHeading, Moment::kDuringTheScan,
                        Moment::kBeforeTheClosing, Moment::kDuringTheRipStep})
    EndRunBySignal(signal_name, moment);
}

// From cron or a scheduler, with no terminal at all.
TEST(LiveBoard, TerminateWithoutATerminalLeavesTheOldBulletin) {
  if (RunCommand("true").status != 0)
    GTEST_SKIP() << "needs a POSIX shell to start the program";
  ScopedTempDir dir;
  WriteBoard("2", {{"ACTIVITY.001", TodayRecord("ANN")}});
  WriteFile("OUT.BBS", kOldBulletin);
  const std::set<std::string> board = FilesHere();
  // Held with the new bulletin begun.
  const Holds holds(dir.path, {"new-file-OUT.BBS"});
  std::thread program([&] {
    RunCommand("echo $$ > pid.txt; exec " + holds.Program() + " OUT </dev/null >screen.txt 2>&1");
  });
  bool held = holds.WaitHeld("new-file-OUT.BBS");
  EXPECT_TRUE(held) << "last step: " << holds.LastStep();
  EXPECT_TRUE(FileExists(kNewFile));
  RunCommand("kill -TERM " + std::to_string(std::stoi(ReadFile("pid.txt"))));
  program.join();
  ASSERT_TRUE(held);
  EXPECT_EQ(holds.LastStep(), "new-file-OUT.BBS");
  EXPECT_EQ(ReadFile("OUT.BBS"), kOldBulletin);
  std::set<std::string> left = BoardFilesLeft();
  left.erase("screen.txt");
  EXPECT_EQ(left, board);
}

TEST(LiveBoard, InterruptLeavesTheOldBulletins) {
  EndRunsBySignal("INT");
}

TEST(LiveBoard, TerminateLeavesTheOldBulletins) {
  EndRunsBySignal("TERM");
}

TEST(LiveBoard, HangupLeavesTheOldBulletins) {
  EndRunsBySignal("HUP");
}

TEST(LiveBoard, KillLeavesOneNewFileThatTheNextRunReplaces) {
  EndRunsBySignal("KILL");
}

// Writes `before`, then `length` NUL bytes that the file system need not
// store, then `after`: one line as long as `length`.
void WriteLongLineFile(const std::string& path, const std::string& before,
                       std::uintmax_t length, const std::string& after) {
  WriteFile(path, before);
  std::filesystem::resize_file(path, before.size() + length);
  std::ofstream file(path, std::ios::binary | std::ios::app);
  file << after;
}

// However long a line is, the program's peak memory stays small, and a
// line too long to be read whole ends the run as a malformed record does.
TEST(LiveBoard, PeakMemoryWhateverTheLinesHold) {
  if (!TmuxAvailable() || RunCommand("test -x /usr/bin/time").status != 0)
    GTEST_SKIP() << "needs tmux and GNU time, run from a POSIX shell";
  constexpr std::uintmax_t k200MiB = 200u << 20;
  const std::string separator = std::string(kSeparator) + "\r\n";
  struct Case {
    const char* what;
    const char* file;  // holds the long line
    std::string before;
    std::string after;
    const char* shown;  // on the final screen
    bool listed;        // BOB, the caller after the long line, is listed
  } cases[] = {
      {"a header line", "logs/ACTIVITY.001", TodayRecord("ANN") + separator,
       "\r\n" + TodayRecord("BOB"), "That's All Folks!!!!", false},
      {"an activity line of today", "logs/ACTIVITY.001",
       TodayRecord("ANN") + separator + TodayHeader("CUT") + "\r\n",
       "\r\n14:09 Logged: 4 min, was on\r\n" + TodayRecord("BOB"), "That's All Folks!!!!",
       false},
      {"a line read over", "logs/ACTIVITY.001", TodayRecord("ANN") + "14:06 ",
       "\r\n" + TodayRecord("BOB"), "That's All Folks!!!!", true},
      {"the header file", "DAYSCAN.HDR", "", "\r\n", "No activity.xxx log was found!!!", false},
      {"the RIP template", "DAYSCAN.RIP", "T1\r\n", "\r\n" + Lines("T", 7),
       "RIP bulletin not written: DAYSCAN.RIP: a line of more than 65536 bytes", true},
      {"the colour-code file", "Dayscan.Dat", "", "\r\n" + Lines("@07@", 17),
       "No activity.xxx log was found!!!", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    WriteBoard("2", {{"ACTIVITY.002", TodayRecord("BOB")}});
    WriteLongLineFile(c.file, c.before, k200MiB, c.after);
    TmuxPane pane(dir.path, "stty -a > before.txt; /usr/bin/time -f %M -o peak.txt " +
                                ShellQuote(DAYSCAN_EXE) + " OUT; stty -a > after.txt");
    // Keys typed ahead end the pauses.
    pane.Tmux("send-keys -t dayscan -l " + std::string(40, 'x'));
    pane.Start();
    ASSERT_TRUE(pane.WaitForEnd());
    std::string screen = pane.Tmux("capture-pane -p -t dayscan");
    EXPECT_NE(screen.find(c.shown), std::string::npos) << screen;
    // GNU time puts a line about a non-zero status in front of the figure.
    std::string peak = ReadFile("peak.txt");
    peak = peak.substr(peak.rfind('\n', peak.size() - 2) + 1);
    ASSERT_FALSE(peak.empty());
    EXPECT_LE(std::stol(peak), 16 * 1024) << "KiB";
    std::cout << "[ peak RSS ] " << c.what << ": " << std::stol(peak) << " KiB\n";
    EXPECT_EQ(ReadFile("after.txt"), ReadFile("before.txt"));
    EXPECT_EQ(ReadFile("OUT.BBS").find("BOB") != std::string::npos, c.listed);
  }
}

}  // namespace
}  // namespace dayscan
