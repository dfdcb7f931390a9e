// A disk that is really full: the bulletins' directory on a small tmpfs,
// filled up to a given room before the run. However little room is left
// (none for the heading, some for the heading only, enough for the text
// bulletin but not the RIP bulletin), no part of a bulletin takes the old
// one's place and the run leaves no file of its own.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/system/date.h"
#include "testing/test_program.h"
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

}  // namespace
}  // namespace dayscan
