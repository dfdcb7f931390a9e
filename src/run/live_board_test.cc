// The program on a live board: callers read the bulletins while it runs,
// a signal may end it at any moment, and the logs may hold anything. Each
// test runs the built program, or its test build held at a named step, with
// its real one-second pauses.

#include <gtest/gtest.h>
#include <cstddef>

#include <algorithm>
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

#include "platform/system/date.h"
#include "scan/scan_node_logs.h"
#include "testing/test_holds.h"
#include "testing/test_shell.h"
#include "testing/test_terminal.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

constexpr char kOldBulletin[] = "yesterday's bulletin\r\n@PAUSE@\r\n";
constexpr char kOldRipBulletin[] = "yesterday's RIP bulletin\r\n";
constexpr char kNewFile[] = "OUT.BB$";
constexpr char kNewRipFile[] = "OUT.RI$";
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
  kBeforeTheHeading,  // the pause after the opening status
  kDuringTheScan,     // the node loop, with the new bulletin begun
  kBeforeTheClosing,  // the pause before the closing section
  kDuringTheRipStep,  // the text bulletin written, the RIP bulletin begun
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
// "Opening", the first is "Initializing"), node 2's log opened while node
// 1's is read, the third pause, and the new RIP bulletin made.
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

  // No core file of a signal that dumps one joins the board's files; the
  // pane's shell outlives Ctrl-C to take the modes after the program.
  TmuxPane pane(dir.path,
                "trap : INT; stty -a > before.txt; sh -c " +
                    ShellQuote("ulimit -c 0; echo $$ > pid.txt; exec " + holds.Program() + " OUT") +
                    "; stty -a > after.txt");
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
      EXPECT_EQ(ReadFile("OUT.BBS"), kOldBulletin);
      EXPECT_TRUE(IsWholeBulletin(ReadFile(kNewFile)));
      EXPECT_TRUE(FileExists(kNewRipFile));
      break;
  }
  if (signal_name == "INT")
    pane.Tmux("send-keys -t dayscan C-c");
  else
    RunCommand("kill -" + signal_name + " " + std::to_string(std::stoi(ReadFile("pid.txt"))));
  ASSERT_TRUE(pane.WaitForEnd());
  EXPECT_EQ(holds.LastStep(), step) << "the run went on past its hold";

  // Both bulletins are put in place only at the end, the RIP bulletin
  // first: until then the old ones stay.
  EXPECT_EQ(ReadFile("OUT.BBS"), kOldBulletin);
  EXPECT_EQ(ReadFile("OUT.RIP"), kOldRipBulletin);
  // The terminal as it was, autowrap on; nothing can restore it after SIGKILL.
  if (signal_name != "KILL") {
    EXPECT_EQ(ReadFile("after.txt"), ReadFile("before.txt"));
    EXPECT_EQ(pane.Show("#{wrap_flag}"), "1");
  }
  std::set<std::string> left = BoardFilesLeft();
  left.erase("before.txt");
  left.erase("after.txt");
  // Nothing can remove the new files after SIGKILL; the next run takes them
  // over.
  if (signal_name == "KILL") {
    left.erase(kNewFile);
    left.erase(kNewRipFile);
  }
  EXPECT_EQ(left, board);
  if (signal_name != "KILL")
    return;

  WriteFile("DAYSCAN.CFG", SettingsFile("logs\\", "2"));
  ASSERT_EQ(RunCommand("yes | " + ShellQuote(DAYSCAN_EXE) + " OUT >/dev/null").status, 0);
  EXPECT_TRUE(IsWholeBulletin(ReadFile("OUT.BBS")));
  EXPECT_NE(ReadFile("OUT.RIP").find("@PAUSE@"), std::string::npos);
  EXPECT_FALSE(FileExists(kNewFile));
  EXPECT_FALSE(FileExists(kNewRipFile));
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

// From cron or a scheduler, with no terminal at all: the log says which
// signal ended the run and that the old bulletins stay.
TEST(LiveBoard, SignalWithoutATerminalLeavesTheOldBulletinAndARunLine) {
  if (RunCommand("true").status != 0)
    GTEST_SKIP() << "needs a POSIX shell to start the program";
  struct Case {
    const char* signal_name;  // as kill(1) takes it
    int status;
  } cases[] = {{"TERM", 143}, {"HUP", 129},  {"USR1", 138}, {"ALRM", 142},
               {"XFSZ", 153}, {"XCPU", 152}, {"PWR", 158},  {"SEGV", 139}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal_name);
    ScopedTempDir dir;
    WriteBoard("2", {{"ACTIVITY.001", TodayRecord("ANN")}});
    WriteFile("OUT.BBS", kOldBulletin);
    const std::set<std::string> board = FilesHere();
    int status = -1;
    std::thread program([&status] {
      status = RunCommand("sh -c " +
                          ShellQuote("ulimit -c 0; echo $$ > pid.txt; exec " +
                                     ShellQuote(DAYSCAN_EXE) + " OUT </dev/null >screen.txt 2>&1"))
                   .status;
    });
    bool begun = WaitUntil([] { return FileExists(kNewFile); });
    RunCommand(std::string("kill -") + c.signal_name + " " +
               std::to_string(std::stoi(ReadFile("pid.txt"))));
    program.join();
    ASSERT_TRUE(begun);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(ReadFile("OUT.BBS"), kOldBulletin);
    std::string screen = ReadFile("screen.txt");
    std::string line = screen.substr(0, screen.find('\n'));
    EXPECT_EQ(line.substr(line.find(", ended")), std::string(", ended by SIG") + c.signal_name +
                                                     ", exit status " + std::to_string(c.status) +
                                                     ", old bulletins kept")
        << screen;
    EXPECT_EQ(line.rfind("dayscan ", 0), 0u) << line;
    std::set<std::string> left = FilesHere();
    left.erase("screen.txt");
    left.erase("pid.txt");
    EXPECT_EQ(left, board);
  }
}

// Both bulletins are put in place as one step: SIGTERM at any moment of it,
// each rename included, leaves both old or both new, and the run line says
// which.
TEST(LiveBoard, SignalAtEachRenameLeavesBothBulletinsOldOrBothNew) {
  if (RunCommand("true").status != 0)
    GTEST_SKIP() << "needs a POSIX shell to start the program";
  struct Case {
    const char* step;
    bool replaced;
  } cases[] = {
      {"new-file-OUT.RIP", false}, {"replace-OUT.BBS", true},  {"replace-OUT.RIP", true},
      {"replaced-OUT.BBS", true},  {"replaced-OUT.RIP", true}, {"pause-4", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    ScopedTempDir dir;
    WriteBoard("2", {{"ACTIVITY.001", TodayRecord("ANN")}});
    WriteFile("DAYSCAN.RIP", Lines("RIP", 8));
    WriteFile("OUT.BBS", kOldBulletin);
    WriteFile("OUT.RIP", kOldRipBulletin);
    const std::set<std::string> board = FilesHere();
    const Holds holds(dir.path, {c.step});
    int status = -1;
    std::thread program([&] {
      status = RunCommand("sh -c " + ShellQuote("echo $$ > pid.txt; exec " + holds.Program() +
                                                " OUT </dev/null >screen.txt 2>&1"))
                   .status;
    });
    const bool held = holds.WaitHeld(c.step);
    EXPECT_TRUE(held) << "last step: " << holds.LastStep();
    RunCommand("kill -TERM " + std::to_string(std::stoi(ReadFile("pid.txt"))));
    holds.Release(c.step);
    program.join();
    ASSERT_TRUE(held);
    EXPECT_EQ(status, 143);
    const std::string bulletin = ReadFile("OUT.BBS");
    const std::string rip_bulletin = ReadFile("OUT.RIP");
    if (c.replaced) {
      EXPECT_TRUE(IsWholeBulletin(bulletin)) << bulletin;
      EXPECT_NE(rip_bulletin.find("ANN"), std::string::npos) << rip_bulletin;
    } else {
      EXPECT_EQ(bulletin, kOldBulletin);
      EXPECT_EQ(rip_bulletin, kOldRipBulletin);
    }
    const std::string screen = ReadFile("screen.txt");
    const std::string line = screen.substr(0, screen.find('\n'));
    EXPECT_TRUE(line.ends_with(std::string(", ended by SIGTERM, exit status 143, ") +
                               (c.replaced ? "new bulletins in place" : "old bulletins kept")))
        << screen;
    std::set<std::string> left = BoardFilesLeft();
    left.erase("screen.txt");
    EXPECT_EQ(left, board);
  }
}

// The limits that cron or a service manager may set. A write past the file
// size limit fails as on a full disk; the CPU time limit ends the run by
// SIGXCPU, the hard limit too (the kernel would end it by SIGKILL there, so
// the program sends itself SIGXCPU a little before). The log has the line.
TEST(LiveBoard, ResourceLimitsLeaveARunLine) {
  if (RunCommand("true").status != 0)
    GTEST_SKIP() << "needs a POSIX shell to start the program";
  struct Case {
    const char* limit;       // as sh's ulimit takes it
    const char* node_count;  // many: the scan spends CPU time on every log
    const char* line_end;    // what the run line says after the run's time
    const char* cause;       // on the final screen, when it has one
    bool old_kept;
  } cases[] = {
      // A failed write is a bulletin not written whole: the old one stays.
      {"-f 1", "2", "exit status 1", "OUT.BBS: the disk is full; the old bulletins are kept", true},
      {"-t 1", "16777216", "ended by SIGXCPU, exit status 152, old bulletins kept", "", true},
      {"-S -t 1", "16777216", "ended by SIGXCPU, exit status 152, old bulletins kept", "", true},
  };
  // A sanitizer build (libasan linked) spends much of a second of CPU time
  // on its own start under load: there the CPU limits are of 3 seconds.
  const bool sanitized =
      RunCommand("ldd " + ShellQuote(DAYSCAN_EXE) + " | grep -q libasan").status == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("ulimit ") + c.limit);
    std::string limit = c.limit;
    if (sanitized && limit.ends_with("-t 1"))
      limit.back() = '3';
    ScopedTempDir dir;
    WriteBoard(c.node_count, {{"ACTIVITY.001", Lines(TodayRecord("ANN").c_str(), 40)}});
    WriteFile("OUT.BBS", kOldBulletin);
    const std::set<std::string> board = FilesHere();
    // The log goes through a pipe, which the file size limit does not bound.
    RunCommand("yes | (ulimit -c 0; ulimit " + limit + "; exec " + ShellQuote(DAYSCAN_EXE) +
               " OUT) 2>&1 | cat > screen.txt");
    std::string screen = ReadFile("screen.txt");
    std::string line = screen.substr(0, screen.find('\n'));
    const std::size_t time_end = line.find(", ", line.find("run of "));
    ASSERT_NE(time_end, std::string::npos) << "the log holds:\n" << screen;
    EXPECT_EQ(line.substr(time_end + 2), c.line_end) << screen;
    EXPECT_NE(screen.find(c.cause), std::string::npos) << screen;
    EXPECT_EQ(ReadFile("OUT.BBS") == kOldBulletin, c.old_kept);
    std::set<std::string> left = FilesHere();
    left.erase("screen.txt");
    EXPECT_EQ(left, board);
  }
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

// Every other signal whose default action ends a process ends the run as
// SIGTERM does, during the scan and during the RIP step.
TEST(LiveBoard, EverySignalThatEndsARunLeavesTheOldBulletins) {
  if (!TmuxAvailable())
    GTEST_SKIP() << "needs tmux, run from a POSIX shell";
  for (const char* signal_name : {"QUIT", "USR1", "USR2", "ALRM", "XFSZ", "XCPU", "VTALRM", "PROF",
                                  "PWR", "SYS", "TRAP", "IO", "RTMIN", "RTMAX"}) {
    EndRunBySignal(signal_name, Moment::kDuringTheScan);
  }
  for (const char* signal_name : {"USR1", "XCPU"})
    EndRunBySignal(signal_name, Moment::kDuringTheRipStep);
}

// Writes `before`, then `length` NUL bytes that the file system need not
// store, then `after`: one line as long as `length`.
void WriteLongLineFile(const std::string& path, const std::string& before, std::uintmax_t length,
                       const std::string& after) {
  WriteFile(path, before);
  std::filesystem::resize_file(path, before.size() + length);
  std::ofstream file(path, std::ios::binary | std::ios::app);
  file << after;
}

// The peak resident memory of the run that GNU time noted in peak.txt, in
// KiB; -1 when there is none. GNU time puts a line about a non-zero status
// in front of the figure.
long NotedPeak() {
  std::string peak = ReadFile("peak.txt");
  if (peak.size() < 2)
    return -1;
  peak = peak.substr(peak.rfind('\n', peak.size() - 2) + 1);
  return peak.empty() ? -1L : std::stol(peak);
}

// The most the program may take: 16 MiB, and in a sanitizer build (libasan
// linked), whose own share is most of that, 4 MiB above that build's run on
// a board without logs.
long MostPeakMemory() {
  long most = 16 * 1024;
  if (RunCommand("ldd " + ShellQuote(DAYSCAN_EXE) + " | grep -q libasan").status == 0) {
    ScopedTempDir dir;
    WriteBoard("1", {});
    RunCommand("yes | /usr/bin/time -f %M -o peak.txt " + ShellQuote(DAYSCAN_EXE) +
               " OUT >/dev/null");
    most = std::max(most, NotedPeak() + 4 * 1024);
  }
  return most;
}

// However long a line is, the program's peak memory stays small (at most
// MostPeakMemory), and a
// line too long to be read whole ends the run as a malformed record does.
TEST(LiveBoard, PeakMemoryWhateverTheLinesHold) {
  if (!TmuxAvailable() || RunCommand("test -x /usr/bin/time").status != 0)
    GTEST_SKIP() << "needs tmux and GNU time, run from a POSIX shell";
  const long most = MostPeakMemory();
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
       "\r\n14:09 Logged: 4 min, was on\r\n" + TodayRecord("BOB"), "That's All Folks!!!!", false},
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
    const long peak = NotedPeak();
    ASSERT_GT(peak, 0);
    EXPECT_LE(peak, most) << "KiB";
    std::cout << "[ peak RSS ] " << c.what << ": " << peak << " KiB, at most " << most << "\n";
    EXPECT_EQ(ReadFile("after.txt"), ReadFile("before.txt"));
    EXPECT_EQ(ReadFile("OUT.BBS").find("BOB") != std::string::npos, c.listed);
  }
}

// Lines that all hold today's stamp below separator lines give the quick
// search something to note in every line; what it keeps of the pieces it
// has searched ahead stays small all the same, on every core and on two.
TEST(LiveBoard, PeakMemoryOfDenseStampLines) {
  if (RunCommand("test -x /usr/bin/time").status != 0)
    GTEST_SKIP() << "needs GNU time, run from a POSIX shell";
  auto peak_of_run = [](const std::string& taskset) {
    RunCommand("yes | " + taskset + "/usr/bin/time -f %M -o peak.txt " + ShellQuote(DAYSCAN_EXE) +
               " OUT >/dev/null");
    return NotedPeak();
  };
  const long most = MostPeakMemory();
  constexpr std::uintmax_t k64MiB = 64u << 20;
  const std::string stamp = MakeTodayStamp(LocalDate());
  struct Case {
    const char* what;
    std::string line;  // repeated to fill the log
  } cases[] = {
      {"separator lines holding the stamp", "------------------[" + stamp + "\r\n"},
      {"stamp lines below two separator lines each",
       std::string(kSeparator) + "\r\n" + kSeparator + "\r\n14:05 x [" + stamp + "\r\n"},
  };
  std::vector<std::string> cores = {""};
  if (RunCommand("taskset -c 0,1 true").status == 0)
    cores.push_back("taskset -c 0,1 ");
  for (const Case& c : cases) {
    ScopedTempDir dir;
    WriteBoard("1", {});
    {
      std::ofstream log("logs/ACTIVITY.001", std::ios::binary);
      const std::string block = Lines(c.line.substr(0, c.line.size() - 2).c_str(), 4096);
      for (std::uintmax_t written = 0; written < k64MiB; written += block.size())
        log << block;
    }
    for (const std::string& taskset : cores) {
      SCOPED_TRACE(std::string(c.what) + (taskset.empty() ? ", every core" : ", two cores"));
      const long peak = peak_of_run(taskset);
      ASSERT_GT(peak, 0);
      EXPECT_LE(peak, most) << "KiB";
      std::cout << "[ peak RSS ] " << c.what << (taskset.empty() ? "" : ", two cores") << ": "
                << peak << " KiB, at most " << most << "\n";
      EXPECT_TRUE(IsWholeBulletin(ReadFile("OUT.BBS")));
    }
  }
}

}  // namespace
}  // namespace dayscan
