#include "platform/files/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "testing/test_util.h"

namespace dayscan {
namespace {

namespace fs = std::filesystem;

// The system's files, where putting a new file in place of OUT.RIP fails.
class RefusingRip : public ProxyFiles {
 public:
  RefusingRip() : ProxyFiles(std::make_shared<SystemFiles>()) {}
  void Replace(Replacement& replacement) override {
    if (replacement.target_name == "OUT.RIP")
      RaiseFailure(kDeviceIoError, replacement.target + ": input/output error");
    ProxyFiles::Replace(replacement);
  }
};

// What stands at an input's name and is no regular file: passed over with a
// reason where a log may be missing, a failure where a file must be read;
// never waited on, never deleted.
TEST(FilesPosixTest, OnlyARegularFileIsRead) {
  ScopedTempDir dir;
  ASSERT_EQ(mkfifo("FIFO", 0600), 0);
  fs::create_symlink("/dev/zero", "ZERO");
  fs::create_symlink("/dev/null", "NULL");
  MakeDirectory("ADIR");
  for (const char* name : {"FIFO", "ZERO", "NULL", "ADIR"}) {
    SCOPED_TRACE(name);
    Files files;
    Probe probe = ProbeFile(files, 1, name, NotAFile::kPassOver);
    EXPECT_EQ(probe.length, 0);
    EXPECT_NE(probe.passed_over.find("not a regular file"), std::string::npos) << probe.passed_over;
    EXPECT_FALSE(IsOpen(files, 1));
    EXPECT_EQ(FailureCodeOf([&] { ProbeFile(files, 1, name); }), kBadFileMode);
    EXPECT_EQ(FailureCodeOf([&] { OpenForReading(files, 1, name); }), kBadFileMode);
  }
  EXPECT_EQ(DirectoryListing(), (std::vector<std::string>{"./ADIR", "./FIFO", "./NULL", "./ZERO"}));
}

// Whether the file system of the current directory exchanges two names.
bool ExchangesNames() {
  WriteFile("ONE", "");
  WriteFile("TWO", "");
#ifdef RENAME_EXCHANGE
  const bool exchanged = renameat2(AT_FDCWD, "ONE", AT_FDCWD, "TWO", RENAME_EXCHANGE) == 0;
#else
  const bool exchanged = false;
#endif
  fs::remove("ONE");
  fs::remove("TWO");
  return exchanged;
}

// Two new files put in place as one step on the disk itself, the second
// rename refused: the first is exchanged back over its old file, or moved
// back to its own name where it had none, and neither new file is left.
TEST(FilesPosixTest, FailedSecondRenamePutsTheFirstBack) {
  {
    ScopedTempDir probe;
    if (!ExchangesNames())
      GTEST_SKIP() << "the file system here cannot exchange two names";
  }
  for (bool old_first : {true, false}) {
    SCOPED_TRACE(old_first ? "an old first file" : "no old first file");
    ScopedTempDir dir;
    if (old_first)
      WriteFile("OUT.BBS", "old text\r\n");
    WriteFile("OUT.RIP", "old rip\r\n");
    Files files(std::make_shared<RefusingRip>());
    for (const char* name : {"OUT.BBS", "OUT.RIP"}) {
      OpenForReplacing(files, kBulletinChannel, name);
      Write(files, kBulletinChannel, "new", true);
      CloseChannel(files, kBulletinChannel);
    }
    Placing placing = PutAllInPlace(files, {"OUT.BBS", "OUT.RIP"});
    ASSERT_TRUE(placing.failure);
    EXPECT_EQ(placing.failure->what, "OUT.RIP: input/output error");
    EXPECT_TRUE(placing.replaced.empty());
    EXPECT_EQ(FileExists("OUT.BBS"), old_first);
    if (old_first) {
      EXPECT_EQ(ReadFile("OUT.BBS"), "old text\r\n");
    }
    EXPECT_EQ(ReadFile("OUT.RIP"), "old rip\r\n");
    EXPECT_FALSE(FileExists("OUT.BB$"));
    EXPECT_FALSE(FileExists("OUT.RI$"));
    EXPECT_TRUE(files.written.empty());
  }
}

// A symbolic link at a bulletin's name in a directory that others may
// write: followed only when this user or root owns it, as the kernel's rule
// for sticky directories does, so that another user cannot point a run as
// root at any file. The letter-case lookup is held to the same rule.
TEST(FilesPosixTest, ALinkOfAnotherUserIsNeverFollowed) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root, to make a link owned by another user";
  ScopedTempDir dir;
  MakeDirectory("etc");
  WriteFile("etc/secret", "root only\n");
  fs::permissions("etc", fs::perms::owner_all);
  MakeDirectory("disp");
  fs::permissions("disp", fs::perms::all | fs::perms::sticky_bit);
  struct Case {
    const char* link;
    const char* to;
    const char* name;
  } cases[] = {
      {"disp/TODAY.BBS", "../etc/secret", "DISP\\TODAY.BBS"},
      {"disp/TODAY.RIP", "../etc/created", "DISP\\TODAY.RIP"},
      {"disp/today.bbs", "../etc/secret", "DISP\\TODAY.BBS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    fs::create_symlink(c.to, c.link);
    ASSERT_EQ(lchown(c.link, 65534, 65534), 0);
    Files files;
    EXPECT_EQ(FailureCodeOf([&] { OpenForReplacing(files, 5, c.name); }), kPathNotFound);
    EXPECT_EQ(ReadFile("etc/secret"), "root only\n");
    EXPECT_FALSE(FileExists("etc/created"));
    EXPECT_FALSE(FileExists("etc/secre$"));
    fs::remove(c.link);
  }
  EXPECT_EQ(DirectoryListing(), (std::vector<std::string>{"./disp", "./etc", "./etc/secret"}));

  // Root's own link is followed: its file is replaced and the link stays.
  fs::create_symlink("../etc/secret", "disp/TODAY.BBS");
  Files files;
  OpenForReplacing(files, 5, "DISP\\TODAY.BBS");
  Write(files, 5, "bulletin", true);
  CloseAll(files);
  PutInPlace(files, "DISP\\TODAY.BBS");
  EXPECT_TRUE(fs::is_symlink("disp/TODAY.BBS"));
  EXPECT_EQ(ReadFile("etc/secret"), "bulletin\r\n");
}

// Whatever stands at the new file's name that is not a lone regular file
// (a link, a second name of another file, a FIFO) is never written through
// nor opened: it is removed, and the run writes a file of its own there.
TEST(FilesPosixTest, TheNewFileIsNeverWrittenThroughAnotherName) {
  ScopedTempDir dir;
  WriteFile("precious", "keep\n");
  const std::function<void()> plants[] = {
      [] { fs::create_symlink("precious", "TODAY.BB$"); },
      [] { fs::create_hard_link("precious", "TODAY.BB$"); },
      [] { ASSERT_EQ(mkfifo("TODAY.BB$", 0666), 0); },
  };
  for (const auto& plant : plants) {
    plant();
    Files files;
    OpenForReplacing(files, 5, "TODAY.BBS");
    Write(files, 5, "new", true);
    CloseAll(files);
    PutInPlace(files, "TODAY.BBS");
    EXPECT_EQ(ReadFile("precious"), "keep\n");
    EXPECT_EQ(ReadFile("TODAY.BBS"), "new\r\n");
    EXPECT_EQ(fs::hard_link_count("TODAY.BBS"), 1u);
    EXPECT_EQ(DirectoryListing(), (std::vector<std::string>{"./TODAY.BBS", "./precious"}));
    fs::remove("TODAY.BBS");
  }
}

}  // namespace
}  // namespace dayscan
