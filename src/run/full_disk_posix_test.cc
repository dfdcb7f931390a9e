// A disk that is really full: the bulletins' directory on a small tmpfs,
// filled up to a given room before the run. However little room is left
// (none for the heading, some for the heading only, enough for the text
// bulletin but not the RIP bulletin), no part of a bulletin takes the old
// one's place and the run leaves no file of its own. And a disk that is
// full for one write only, as when another program frees space at once.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/date.h"
#include "testing/test_program.h"
#include "testing/test_shell.h"
#include "testing/test_terminal.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

namespace fs = std::filesystem;

constexpr char kOldBulletin[] = "yesterday's bulletin\r\n";
constexpr char kOldRipBulletin[] = "yesterday's RIP bulletin\r\n";

// A tmpfs of 256 KiB mounted on `path` for as long as it lives.
struct SmallDisk {
  explicit SmallDisk(const std::string& at) : path(at) {
    MakeDirectory(path);
    mounted = mount("tmpfs", path.c_str(), "tmpfs", 0, "size=256k") == 0;
  }
  ~SmallDisk() {
    if (mounted)
      umount(path.c_str());
  }
  std::string path;
  bool mounted = false;
};

// Fills the disk at `path` until `room` bytes are left, a page at a time.
void FillUpTo(const std::string& path, unsigned long room) {
  struct statvfs disk;
  ASSERT_EQ(statvfs(path.c_str(), &disk), 0);
  const unsigned long free = disk.f_bavail * disk.f_frsize;
  ASSERT_GE(free, room);
  WriteFile(path + "/FILLER", std::string(free - room, 'x'));
}

// Many callers, so that the text bulletin takes some pages of its own.
std::string ManyCallers(int count) {
  std::string log;
  for (int n = 0; n < count; ++n)
    log += "----------------------------------------\r\n08:15 CALLER " + std::to_string(n) +
           " [2] - SPRINGFIELD, IL at 14400 on " + MakeTodayStamp(LocalDate()) +
           " 08:15:09\r\n08:38 Logged: 23 min, was online 23 min\r\n";
  return log;
}

TEST(FullDiskTest, NoPartOfABulletinTakesTheOldOnesPlace) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root to mount a small disk";
  ScopedTempDir dir;
  SmallDisk disk("DISP");
  if (!disk.mounted)
    GTEST_SKIP() << "cannot mount a tmpfs here";
  WriteFile("Dayscan.Dat", NumberedColourCodes());
  WriteFile("DAYSCAN.CFG", SettingsFile("LOGS", "1"));
  MakeDirectory("LOGS");
  WriteFile("LOGS/ACTIVITY.001", ManyCallers(300));
  WriteFile("DAYSCAN.RIP", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n");
  const long page = sysconf(_SC_PAGESIZE);
  struct Case {
    const char* what;
    unsigned long room;
    int status;
    bool text_replaced;
  } cases[] = {
      {"no room for the heading", 0, 1, false},
      {"room for the heading, not the callers", static_cast<unsigned long>(page), 1, false},
      {"room for the text bulletin, not the RIP bulletin", static_cast<unsigned long>(page) * 12, 1,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove("DISP/FILLER");
    WriteFile("DISP/TODAY.BBS", kOldBulletin);
    WriteFile("DISP/TODAY.RIP", kOldRipBulletin);
    FillUpTo("DISP", c.room);
    ProgramResult result = RunProgram(DAYSCAN_EXE, {"DISP/TODAY"});
    EXPECT_EQ(result.status, c.status) << result.output;
    EXPECT_NE(result.output.find("the disk is full"), std::string::npos) << result.output;
    const std::string bulletin = ReadFile("DISP/TODAY.BBS");
    if (c.text_replaced) {
      EXPECT_NE(bulletin.find("CALLER 299"), std::string::npos);
      EXPECT_TRUE(bulletin.ends_with("@PAUSE@\r\n"));
    } else {
      EXPECT_EQ(bulletin, kOldBulletin);
    }
    EXPECT_EQ(ReadFile("DISP/TODAY.RIP"), kOldRipBulletin);
    EXPECT_FALSE(FileExists("DISP/TODAY.BB$"));
    EXPECT_FALSE(FileExists("DISP/TODAY.RI$"));
  }
}

// Runs the program in `directory` under strace, the write call `failing`
// (from 1; 0 for none) failing for want of space and the rest going
// through; its exit status, or -1 when it did not run under strace.
int RunWithOneFailedWrite(const std::string& directory, int failing) {
  const std::string inject =
      failing > 0 ? " -e inject=write:error=ENOSPC:when=" + std::to_string(failing) : "";
  // The leak checker of a sanitizer build cannot work under a tracer. Only
  // the writes to the two new files are counted and refused (-P, which
  // matches a file not made yet by its whole path only): the sanitizer's
  // runtime makes writes of its own, which must go through.
  const std::string at = std::filesystem::absolute(directory).string() + "/";
  CommandResult result = RunCommand(
      "cd " + ShellQuote(directory) + " && yes | head -n 100 | ASAN_OPTIONS=detect_leaks=0 " +
      "strace -f -o /dev/null -P " + ShellQuote(at + "TODAY.BB$") + " -P " +
      ShellQuote(at + "TODAY.RI$") + " -e trace=write" + inject + " " + ShellQuote(DAYSCAN_EXE) +
      " TODAY >out.txt 2>&1");
  return result.status;
}

void WriteBothBulletinsBoard(const std::string& directory) {
  MakeDirectory(directory);
  WriteFile(directory + "/Dayscan.Dat", NumberedColourCodes());
  WriteFile(directory + "/DAYSCAN.CFG", SettingsFile("LOGS", "1"));
  MakeDirectory(directory + "/LOGS");
  // Bulletins of several buffers each.
  WriteFile(directory + "/LOGS/ACTIVITY.001", ManyCallers(2000));
  WriteFile(directory + "/DAYSCAN.RIP", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n");
  WriteFile(directory + "/TODAY.BBS", kOldBulletin);
  WriteFile(directory + "/TODAY.RIP", kOldRipBulletin);
}

// One write refused at each of the first 40 write calls to the new files
// of a run that writes both bulletins, a few buffers each, the later ones
// going through: each bulletin is the old one or the whole new one, a new
// RIP bulletin never stands beside the old text bulletin, and only the
// whole new pair ends with status 0.
TEST(FullDiskTest, OneFailedWriteNeverPutsAPartOfABulletinInPlace) {
  if (RunCommand("command -v strace").status != 0)
    GTEST_SKIP() << "strace is not installed";
  ScopedTempDir dir;
  WriteBothBulletinsBoard("whole");
  if (RunWithOneFailedWrite("whole", 0) != 0)
    GTEST_SKIP() << "strace cannot trace here: " << ReadFile("whole/out.txt");
  const std::string new_bulletin = ReadFile("whole/TODAY.BBS");
  const std::string new_rip_bulletin = ReadFile("whole/TODAY.RIP");
  ASSERT_TRUE(new_bulletin.ends_with("@PAUSE@\r\n"));
  ASSERT_NE(new_rip_bulletin, kOldRipBulletin);

  constexpr int kCalls = 40;
  std::vector<int> status(kCalls + 1, -1);
  std::vector<std::thread> runs;
  for (int failing = 1; failing <= kCalls; ++failing) {
    WriteBothBulletinsBoard("run" + std::to_string(failing));
    runs.emplace_back([&status, failing] {
      status[failing] = RunWithOneFailedWrite("run" + std::to_string(failing), failing);
    });
    if (runs.size() == 8) {
      for (std::thread& run : runs)
        run.join();
      runs.clear();
    }
  }
  for (std::thread& run : runs)
    run.join();
  int old_pairs = 0;
  int new_pairs = 0;
  for (int failing = 1; failing <= kCalls; ++failing) {
    const std::string run = "run" + std::to_string(failing);
    SCOPED_TRACE("write call " + std::to_string(failing) +
                 " failed: " + ReadFile(run + "/out.txt"));
    const std::string bulletin = ReadFile(run + "/TODAY.BBS");
    const std::string rip_bulletin = ReadFile(run + "/TODAY.RIP");
    EXPECT_TRUE(bulletin == kOldBulletin || bulletin == new_bulletin) << bulletin;
    EXPECT_TRUE(rip_bulletin == kOldRipBulletin || rip_bulletin == new_rip_bulletin)
        << rip_bulletin;
    EXPECT_FALSE(bulletin == kOldBulletin && rip_bulletin != kOldRipBulletin);
    const bool new_pair = bulletin == new_bulletin && rip_bulletin == new_rip_bulletin;
    if (status[failing] == 0) {
      EXPECT_TRUE(new_pair);
    } else {
      EXPECT_EQ(status[failing], 1);
    }
    old_pairs += bulletin == kOldBulletin;
    new_pairs += new_pair;
    EXPECT_FALSE(FileExists(run + "/TODAY.BB$"));
    EXPECT_FALSE(FileExists(run + "/TODAY.RI$"));
  }
  // The faults fell on both bulletins and past them.
  EXPECT_GT(old_pairs, 0);
  EXPECT_GT(new_pairs, 0);
}

}  // namespace
}  // namespace dayscan
