// The new file written beside a bulletin is the run's own: created by the
// run, open to its owner only while it is written, given the old file's
// rights just before it takes its place. What someone else left at its
// name is removed where the directory allows, else refused; it is never
// opened, and nothing opened before the run reaches the bulletin.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/files/files.h"
#include "testing/test_child.h"
#include "testing/test_shell.h"
#include "testing/test_terminal.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 4242;
constexpr uid_t kNobody = 65534;

struct stat StatOf(const std::string& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info;
}

bool HasAcl(const std::string& path) {
  return lgetxattr(path.c_str(), "system.posix_acl_access", nullptr, 0) >= 0;
}

std::string Acl(const std::string& path) {
  return RunCommand("getfacl -cp " + ShellQuote(path) + " 2>&1").output;
}

// Sets the process's umask for the test's lifetime.
struct ScopedUmask {
  explicit ScopedUmask(mode_t mask) : before(umask(mask)) {}
  ~ScopedUmask() { umask(before); }
  mode_t before;
};

// The new file while it is written, and the bulletin once it is in place:
// only the owner may open the first; the second has what the old one had,
// or the mode that a file created there would have.
TEST(NewFilePosixTest, OwnersAloneUntilTheOldFilesRightsAreGivenAtTheEnd) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root, to give the old file another owner";
  if (RunCommand("command -v setfacl && command -v getfacl").status != 0)
    GTEST_SKIP() << "needs setfacl and getfacl (package acl)";
  struct Case {
    const char* what;
    mode_t umask;
    bool old_file;
    mode_t placed_mode;  // where there is no old file
  } cases[] = {
      {"an old file with an ACL and another owner", 022, true, 0},
      {"no old file, umask 022", 022, false, 0644},
      {"no old file, umask 077", 077, false, 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    ScopedUmask mask(c.umask);
    if (c.old_file) {
      WriteFile("OUT.BBS", "old\r\n");
      ASSERT_EQ(chown("OUT.BBS", kOtherUser, kOtherUser), 0);
      ASSERT_EQ(chmod("OUT.BBS", 0640), 0);
      if (RunCommand("setfacl -m u:nobody:rw OUT.BBS 2>&1").status != 0)
        GTEST_SKIP() << "the temporary directory's file system takes no ACLs";
    }
    const struct stat old = StatOf("OUT.BBS");
    const std::string old_acl = c.old_file ? Acl("OUT.BBS") : "";
    Files files;
    OpenForReplacing(files, 5, "OUT.BBS");
    Write(files, 5, "new", true);
    CloseAll(files);
    const struct stat written = StatOf("OUT.BB$");
    EXPECT_EQ(written.st_mode & 07777, 0600u);
    EXPECT_EQ(written.st_uid, 0u);
    EXPECT_FALSE(HasAcl("OUT.BB$"));
    PutInPlace(files, "OUT.BBS");
    const struct stat placed = StatOf("OUT.BBS");
    EXPECT_EQ(ReadFile("OUT.BBS"), "new\r\n");
    if (c.old_file) {
      EXPECT_EQ(placed.st_mode & 07777, old.st_mode & 07777);
      EXPECT_EQ(placed.st_uid, kOtherUser);
      EXPECT_EQ(placed.st_gid, kOtherUser);
      EXPECT_EQ(Acl("OUT.BBS"), old_acl);
    } else {
      EXPECT_EQ(placed.st_mode & 07777, c.placed_mode);
      EXPECT_EQ(placed.st_uid, 0u);
    }
  }
}

// What the run does with what it finds at the new file's name.
enum class Found { kWritten, kRefused };

struct PlantCase {
  const char* what;
  std::function<void()> plant;  // puts it at DISP/OUT.BB$
  const char* kind;             // as the refusal names it
};

void PlantOthersFile() {
  WriteFile("DISP/OUT.BB$", "planted\r\n");
  ASSERT_EQ(chown("DISP/OUT.BB$", kOtherUser, kOtherUser), 0);
  ASSERT_EQ(chmod("DISP/OUT.BB$", 0666), 0);
}

// The runner's attempt, reported as "written" or the failure's code and
// text.
std::string ReplaceAndReport() {
  Files files;
  try {
    OpenForReplacing(files, 5, "DISP\\OUT.BBS");
    Write(files, 5, "new", true);
    CloseAll(files);
    PutInPlace(files, "DISP\\OUT.BBS");
  } catch (const Failure& failure) {
    return std::to_string(failure.code) + " " + failure.what;
  }
  return "written";
}

// A runner as root in a sticky directory, or as an unprivileged user in one
// that is sticky or not: whatever stands at the name and is no run's is
// removed where that user may remove it, else refused with its owner named;
// nothing of it reaches the bulletin, and it is never opened.
TEST(NewFilePosixTest, WhatIsNoRunsAtTheNameIsRemovedOrRefused) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root, to plant another user's files";
  const PlantCase plants[] = {
      {"another user's file", PlantOthersFile, "a file"},
      {"another user's link to a root-only file",
       [] {
         fs::create_symlink("../etc/made", "DISP/OUT.BB$");
         ASSERT_EQ(lchown("DISP/OUT.BB$", kOtherUser, kOtherUser), 0);
       },
       "a symbolic link"},
      {"another user's FIFO",
       [] {
         ASSERT_EQ(mkfifo("DISP/OUT.BB$", 0666), 0);
         ASSERT_EQ(chown("DISP/OUT.BB$", kOtherUser, kOtherUser), 0);
       },
       "a FIFO"},
      {"a second name of another user's file",
       [] {
         WriteFile("DISP/kept", "planted\r\n");
         ASSERT_EQ(chown("DISP/kept", kOtherUser, kOtherUser), 0);
         fs::create_hard_link("DISP/kept", "DISP/OUT.BB$");
       },
       "a file with 2 links"},
  };
  struct RunnerCase {
    bool root;
    bool sticky;
    Found found;
  } runners[] = {
      {true, true, Found::kWritten},
      {false, false, Found::kWritten},
      {false, true, Found::kRefused},
  };
  for (const RunnerCase& runner : runners) {
    for (const PlantCase& c : plants) {
      SCOPED_TRACE(std::string(c.what) + (runner.root ? ", root" : ", unprivileged") +
                   (runner.sticky ? " in a sticky directory" : ""));
      ScopedTempDir dir;
      ASSERT_EQ(chmod(".", 0755), 0);
      MakeDirectory("etc");
      ASSERT_EQ(chmod("etc", 0700), 0);
      MakeDirectory("DISP");
      ASSERT_EQ(chmod("DISP", runner.sticky ? 01777 : 0777), 0);
      c.plant();
      // Opened before the run, as another user's program would keep it.
      const int before = open("DISP/OUT.BB$", O_RDWR | O_NONBLOCK | O_NOFOLLOW);
      std::string report;
      if (runner.root) {
        report = ReplaceAndReport();
      } else {
        ChildResult child = RunInChild({.unprivileged = true}, [](std::string& said) {
          said = ReplaceAndReport();
          return 0;
        });
        report = child.report;
      }
      if (before >= 0) {
        EXPECT_EQ(write(before, "WRITTEN BY NOBODY", 17), 17);
        close(before);
      }
      EXPECT_FALSE(FileExists("etc/made"));
      if (runner.found == Found::kWritten) {
        EXPECT_EQ(report, "written");
        EXPECT_EQ(ReadFile("DISP/OUT.BBS"), "new\r\n");
        EXPECT_EQ(StatOf("DISP/OUT.BBS").st_uid, runner.root ? 0u : kNobody);
        EXPECT_EQ(StatOf("DISP/OUT.BBS").st_nlink, 1u);
        EXPECT_FALSE(fs::exists(fs::symlink_status("DISP/OUT.BB$")));
      } else {
        EXPECT_EQ(report, "75 DISP/OUT.BB$: " + std::string(c.kind) +
                              " of user 4242, not dayscan's own; not used");
        EXPECT_FALSE(FileExists("DISP/OUT.BBS"));
        EXPECT_EQ(StatOf("DISP/OUT.BB$").st_uid, kOtherUser);
      }
    }
  }
}

// A directory at the new file's name is never removed, whoever owns it.
TEST(NewFilePosixTest, ADirectoryAtTheNameIsRefused) {
  ScopedTempDir dir;
  MakeDirectory("OUT.BB$");
  Files files;
  EXPECT_EQ(FailureCodeOf([&] { OpenForReplacing(files, 5, "OUT.BBS"); }), kAccessRefused);
  EXPECT_TRUE(fs::is_directory("OUT.BB$"));
}

// What a killed run of this user left (an old program's at mode 0644,
// opened meanwhile by a reader) is taken over once its lock is free: the
// bulletin is a new file that no descriptor opened before reaches. While
// another run holds its lock it is in use, and left as it is.
TEST(NewFilePosixTest, ALeftOverOfThisUserIsTakenOverOnceItsLockIsFree) {
  ScopedTempDir dir;
  WriteFile("OUT.BBS", "old\r\n");
  WriteFile("OUT.BB$", "left by a killed run\r\n");
  ASSERT_EQ(chmod("OUT.BB$", 0644), 0);
  const int before = open("OUT.BB$", O_RDWR);
  ASSERT_GE(before, 0);
  ASSERT_EQ(flock(before, LOCK_SH | LOCK_NB), 0);
  {
    Files files;
    EXPECT_EQ(FailureCodeOf([&] { OpenForReplacing(files, 5, "OUT.BBS"); }), kFileInUse);
    EXPECT_EQ(ReadFile("OUT.BB$"), "left by a killed run\r\n");
  }
  ASSERT_EQ(flock(before, LOCK_UN), 0);
  Files files;
  OpenForReplacing(files, 5, "OUT.BBS");
  Write(files, 5, "new", true);
  CloseAll(files);
  EXPECT_EQ(StatOf("OUT.BB$").st_mode & 07777, 0600u);
  PutInPlace(files, "OUT.BBS");
  EXPECT_EQ(write(before, "WRITTEN THROUGH AN OLD DESCRIPTOR", 33), 33);
  close(before);
  EXPECT_EQ(ReadFile("OUT.BBS"), "new\r\n");
  EXPECT_EQ(DirectoryListing(), std::vector<std::string>{"./OUT.BBS"});
}

}  // namespace
}  // namespace dayscan
