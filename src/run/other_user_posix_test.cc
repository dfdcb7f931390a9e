// Another user who may write the display directory (sticky or not) plants
// files at the new files' names before a run: regular files with an ACL
// entry of their own, held open and locked. The run never writes through
// them: it ends with new bulletins of its own that the other user cannot
// open for writing, or, where it may not remove the planted files, with
// status 1 and the old bulletins. The run's own failures on the new files
// leave none of them behind.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "testing/test_child.h"
#include "testing/test_shell.h"
#include "testing/test_terminal.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 4242;
constexpr uid_t kNobody = 65534;
constexpr char kOld[] = "yesterday's bulletin\r\n";
constexpr char kOldRip[] = "yesterday's RIP bulletin\r\n";
constexpr char kPlantedText[] = "WRITTEN BY NOBODY";
const char* const kBulletins[] = {"DISP/TODAY.BBS", "DISP/TODAY.RIP"};
const char* const kNewFiles[] = {"DISP/TODAY.BB$", "DISP/TODAY.RI$"};

void WriteBoardWithADisplayDirectory(mode_t display_mode) {
  ASSERT_EQ(chmod(".", 0755), 0);
  WriteBoard("1", {{"ACTIVITY.001",
                    "----------------------------------------\r\n"
                    "14:05 ANN [1] - TOWN at 2400 on 06/14/94 14:05:00\r\n"
                    "14:09 Logged: 4 min, was on\r\n"}});
  WriteFile("DAYSCAN.RIP", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n");
  MakeDirectory("DISP");
  ASSERT_EQ(chmod("DISP", display_mode), 0);
}

// The mode of a file created with the test's umask, as a bulletin made
// where there was none.
mode_t CreatedMode() {
  const mode_t mask = umask(022);
  umask(mask);
  return 0666 & ~mask;
}

// The other user, a process of its own: plants both new files with an ACL
// entry giving itself rw, keeps them open with a shared lock on each, and
// after the run writes through those descriptors and tries to open both
// bulletins for writing.
struct OtherUser {
  OtherUser() {
    if (pipe(ready) != 0 || pipe(go) != 0 || pipe(said) != 0)
      return;
    pid = fork();
    if (pid == 0)
      _exit(Plant());
    close(ready[1]);
    close(go[0]);
    close(said[1]);
    char byte = 0;
    planted = read(ready[0], &byte, 1) == 1 && byte == 'p';
  }

  // After the run: what the other user could do, "BBS:opened" for a
  // bulletin it could open for writing.
  std::string AfterTheRun() {
    if (write(go[1], "g", 1) != 1)
      return "no other user";
    std::string report;
    char chunk[256];
    for (ssize_t got; (got = read(said[0], chunk, sizeof chunk)) > 0;)
      report.append(chunk, static_cast<std::size_t>(got));
    int status = 0;
    waitpid(pid, &status, 0);
    return report;
  }

  int Plant() {
    close(ready[0]);
    close(go[1]);
    close(said[0]);
    gid_t group = kOtherUser;
    if (setgroups(1, &group) != 0 || setresgid(kOtherUser, kOtherUser, kOtherUser) != 0 ||
        setresuid(kOtherUser, kOtherUser, kOtherUser) != 0)
      return 1;
    std::vector<int> held;
    for (const char* name : kNewFiles) {
      const int fd = open(name, O_RDWR | O_CREAT | O_EXCL, 0666);
      if (fd < 0 || fchmod(fd, 0666) != 0 || flock(fd, LOCK_SH) != 0)
        return 2;
      if (std::system(("setfacl -m u:4242:rw " + std::string(name)).c_str()) != 0)
        return 3;
      held.push_back(fd);
    }
    if (write(ready[1], "p", 1) != 1)
      return 4;
    char byte;
    if (read(go[0], &byte, 1) != 1)
      return 5;
    std::string report;
    for (int fd : held) {
      if (write(fd, kPlantedText, sizeof kPlantedText - 1) < 0)
        report += "(write failed)";
    }
    for (const char* name : kBulletins) {
      const int fd = open(name, O_WRONLY);
      report += std::string(name) + (fd >= 0 ? ":opened " : ":not opened ");
    }
    return write(said[1], report.data(), report.size()) < 0 ? 6 : 0;
  }

  int ready[2] = {-1, -1};
  int go[2] = {-1, -1};
  int said[2] = {-1, -1};
  pid_t pid = -1;
  bool planted = false;
};

std::string ScreenText(const Console& console) {
  std::string text;
  for (int row = 1; row <= kRows; ++row)
    text += RowText(console, row) + "\n";
  return text;
}

// A run as root, or as an unprivileged user (nobody) in a child, of
// DISP\TODAY; its exit status, and its screen in `screen`.
int RunAs(bool root, std::string* screen) {
  if (root) {
    Console console;
    const int status = RunInProcess(console, "DISP\\TODAY");
    *screen = ScreenText(console);
    return status;
  }
  ChildResult child = RunInChild({.unprivileged = true}, [](std::string& report) {
    Console console;
    const int status = RunInProcess(console, "DISP\\TODAY");
    report = ScreenText(console);
    return status;
  });
  *screen = child.report;
  return child.exited ? child.status : -1;
}

TEST(OtherUserTest, FilesPlantedAtTheNewFilesNamesNeverReachTheBulletins) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root, to be the other user and the runs it stands for";
  if (RunCommand("command -v setfacl").status != 0)
    GTEST_SKIP() << "needs setfacl (package acl)";
  struct Case {
    bool root;  // else nobody runs the program
    bool sticky;
    bool old_bulletins;
    int status;
  } cases[] = {
      {true, true, true, 0},   {true, true, false, 0},  {true, false, true, 0},
      {true, false, false, 0}, {false, false, true, 0}, {false, false, false, 0},
      {false, true, true, 1},  {false, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.root ? "root" : "nobody") +
                 (c.sticky ? ", sticky" : ", not sticky") +
                 (c.old_bulletins ? ", old bulletins" : ", no old bulletins"));
    ScopedTempDir dir;
    WriteBoardWithADisplayDirectory(c.sticky ? 01777 : 0777);
    const uid_t runner = c.root ? 0 : kNobody;
    if (c.old_bulletins) {
      WriteFile(kBulletins[0], kOld);
      WriteFile(kBulletins[1], kOldRip);
      for (const char* bulletin : kBulletins)
        ASSERT_EQ(chown(bulletin, runner, runner), 0);
    }
    OtherUser other;
    ASSERT_TRUE(other.planted);
    std::string screen;
    EXPECT_EQ(RunAs(c.root, &screen), c.status) << screen;
    const std::string report = other.AfterTheRun();
    EXPECT_EQ(report, "DISP/TODAY.BBS:not opened DISP/TODAY.RIP:not opened ");
    for (const char* bulletin : kBulletins)
      EXPECT_EQ(ReadFile(bulletin).find(kPlantedText), std::string::npos) << bulletin;
    if (c.status == 0) {
      EXPECT_NE(ReadFile(kBulletins[0]).find("ANN"), std::string::npos);
      EXPECT_NE(ReadFile(kBulletins[1]).find("@PAUSE@"), std::string::npos);
      for (const char* bulletin : kBulletins) {
        struct stat info {};
        ASSERT_EQ(stat(bulletin, &info), 0) << bulletin;
        EXPECT_EQ(info.st_uid, runner) << bulletin;
        EXPECT_EQ(info.st_mode & 07777, c.old_bulletins ? 0644u : CreatedMode()) << bulletin;
      }
      for (const char* left : kNewFiles)
        EXPECT_FALSE(fs::exists(fs::symlink_status(left))) << left;
    } else {
      EXPECT_NE(screen.find("DISP/TODAY.BB$: a file of user 4242, not dayscan's own; not used"),
                std::string::npos)
          << screen;
      EXPECT_EQ(FileExists(kBulletins[0]) ? ReadFile(kBulletins[0]) : "",
                c.old_bulletins ? kOld : "");
      EXPECT_EQ(FileExists(kBulletins[1]) ? ReadFile(kBulletins[1]) : "",
                c.old_bulletins ? kOldRip : "");
      // Only the other user's own files stand at the new files' names.
      for (const char* left : kNewFiles) {
        struct stat info {};
        ASSERT_EQ(lstat(left, &info), 0) << left;
        EXPECT_EQ(info.st_uid, kOtherUser) << left;
      }
    }
  }
}

}  // namespace
}  // namespace dayscan
