// Another user who may write the board's directories puts names of their
// own where a root run will look: a link on the way to the bulletin or at an
// input's name, a file at a spelling the letter-case lookup would take. The
// run follows none of them into a root-only directory, reads nothing of a
// root-only file into a bulletin, writes no file of that user's, and says
// whose name it refused.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/console/console.h"
#include "testing/test_holds.h"
#include "testing/test_shell.h"
#include "testing/test_terminal.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOther = 4242;
constexpr char kSecret[] = "root only\r\n";
// A caller's record of the run's day, as a log holds it, of a caller that
// only the root-only file names.
constexpr char kSecretRecord[] =
    "----------------------------------------\r\n"
    "15:05 SECRET CALLER [2] - HIDDEN at 2400 on 06/14/94 15:05:00\r\n"
    "15:09 Logged: 4 min, was on\r\n";

// A board in the current directory, which everyone may write (sticky), and
// a root-only directory standing in for /etc beside it.
void WriteBoardBesideASecret() {
  fs::permissions(".", fs::perms::all | fs::perms::sticky_bit);
  MakeDirectory("etc/dir");
  WriteFile("etc/secret", kSecret);
  WriteFile("etc/log", kSecretRecord);
  fs::permissions("etc", fs::perms::owner_all);
  WriteBoard("2", {{"ACTIVITY.001",
                    "----------------------------------------\r\n"
                    "14:05 ANN [1] - TOWN at 2400 on 06/14/94 14:05:00\r\n"
                    "14:09 Logged: 4 min, was on\r\n"}});
  WriteFile("DAYSCAN.RIP", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n");
}

// A symbolic link at `at` to `to`, owned by `owner`.
void PutLink(const std::string& to, const std::string& at, uid_t owner = kOther) {
  fs::remove(at);
  fs::create_symlink(to, at);
  ASSERT_EQ(lchown(at.c_str(), owner, owner), 0);
}

// Every row of the screen as text, whole where a row was cut at its edge.
std::string ScreenText(const Console& console) {
  std::string text;
  for (int row = 1; row <= kRows; ++row) {
    if (!console.whole_rows[row - 1].empty()) {
      text += console.whole_rows[row - 1];
    } else {
      for (int column = 1; column <= kColumns; ++column)
        text += static_cast<char>(console.at(row, column).ch);
    }
    text += '\n';
  }
  return text;
}

// The run ended naming another user's link at `name`.
void ExpectCauseNamesTheLink(const Console& console, const std::string& name) {
  EXPECT_NE(ScreenText(console).find(name + ": a symbolic link owned by user 4242"),
            std::string::npos)
      << ScreenText(console);
}

// No text of a root-only file in any bulletin below the board.
void ExpectNoSecretInABulletin() {
  fs::permissions("etc", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(".")) {
    if (entry.is_symlink() || !entry.is_regular_file() ||
        entry.path().string().starts_with("./etc"))
      continue;
    const std::string text = ReadFile(entry.path().string());
    EXPECT_EQ(text.find("root only"), std::string::npos) << entry.path();
    EXPECT_EQ(text.find("SECRET"), std::string::npos) << entry.path();
  }
}

void ExpectRootOnlyDirectoryUntouched() {
  fs::permissions("etc", fs::perms::all);
  EXPECT_TRUE(fs::is_empty("etc/dir"));
  EXPECT_EQ(ReadFile("etc/secret"), kSecret);
  EXPECT_EQ(ReadFile("etc/log"), kSecretRecord);
  EXPECT_EQ(std::distance(fs::directory_iterator("etc"), fs::directory_iterator()), 3);
}

class OthersNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0)
      GTEST_SKIP() << "needs root, to give names to another user";
  }
};

// Another user's link on the way to the bulletin, spelt as the run names it
// or found by the letter-case lookup, to a relative or an absolute place.
TEST_F(OthersNamesTest, ALinkOnTheWayToTheBulletinIsNotFollowed) {
  ScopedTempDir dir;
  const std::vector<std::vector<std::string>> cases = {
      {"DISPLAY", "etc/dir"},
      {"display", "etc/dir"},
      {"display", dir.path + "/etc/dir"},
      {"DISPLAY", "."},  // the link itself is the untrusted step, wherever it leads
  };
  WriteBoardBesideASecret();
  for (const std::vector<std::string>& c : cases) {
    SCOPED_TRACE(c[0] + " -> " + c[1]);
    PutLink(c[1], c[0]);
    Console console;
    EXPECT_EQ(RunInProcess(console, "DISPLAY\\TODAY"), 1);
    ExpectCauseNamesTheLink(console, c[0]);
    fs::remove(c[0]);
    ExpectRootOnlyDirectoryUntouched();
  }
  // Root's own link on the way is followed, as the sysop's is.
  PutLink("etc/dir", "DISPLAY", 0);
  Console console;
  EXPECT_EQ(RunInProcess(console, "DISPLAY\\TODAY"), 0) << ScreenText(console);
  EXPECT_TRUE(FileExists("etc/dir/TODAY.BBS"));
  EXPECT_TRUE(FileExists("etc/dir/TODAY.RIP"));
}

// Another user's link at a log's name is passed over as a FIFO there is,
// with a note naming its owner; nothing of the file it points at is read.
TEST_F(OthersNamesTest, ALinkAtALogsNameIsPassedOver) {
  ScopedTempDir dir;
  WriteBoardBesideASecret();
  ASSERT_EQ(mkfifo("logs/ACTIVITY.002", 0600), 0);
  Console beside_a_fifo;
  const int fifo_status = RunInProcess(beside_a_fifo, "TODAY");
  fs::remove("logs/ACTIVITY.002");

  PutLink("../etc/log", "logs/ACTIVITY.002");
  Console console;
  EXPECT_EQ(RunInProcess(console, "TODAY"), fifo_status);
  const std::string screen = ScreenText(console);
  EXPECT_NE(screen.find("logs/ACTIVITY.002: a symbolic link owned by user 4242"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("passed over"), std::string::npos) << screen;
  EXPECT_NE(ReadFile("TODAY.BBS").find("ANN"), std::string::npos);
  ExpectNoSecretInABulletin();
  ExpectRootOnlyDirectoryUntouched();

  // Root's own link at a log's name is read as the log.
  PutLink("../etc/log", "logs/ACTIVITY.002", 0);
  Console read;
  EXPECT_EQ(RunInProcess(read, "TODAY"), 0);
  EXPECT_NE(ReadFile("TODAY.BBS").find("SECRET CALLER"), std::string::npos);
}

// Another user's link at the name of any other input, or at a directory on
// the way to the logs: the run fails, naming it, and no bulletin holds a
// word of what it points at; the old bulletins stay.
TEST_F(OthersNamesTest, ALinkAtAnInputsNameFailsTheRun) {
  ScopedTempDir dir;
  WriteBoardBesideASecret();
  {
    Console console;
    ASSERT_EQ(RunInProcess(console, "TODAY"), 0);
  }
  const std::string old_bulletin = ReadFile("TODAY.BBS");
  const std::string old_rip = ReadFile("TODAY.RIP");
  fs::permissions("etc", fs::perms::all);
  for (const char* input : {"Dayscan.Dat", "DAYSCAN.CFG", "DAYSCAN.RIP"})
    fs::copy_file(input, std::string("etc/") + input);
  fs::copy("logs", "etc/logs");
  fs::permissions("etc", fs::perms::owner_all);
  const std::vector<std::vector<std::string>> cases = {
      {"DAYSCAN.HDR", "etc/secret"},
      {"DAYSCAN.CFG", "etc/DAYSCAN.CFG"},
      {"Dayscan.Dat", "etc/Dayscan.Dat"},
      {"DAYSCAN.RIP", "etc/DAYSCAN.RIP"},
      {"logs", "etc/logs"},
  };
  for (const std::vector<std::string>& c : cases) {
    SCOPED_TRACE(c[0]);
    const std::string kept = c[0] + ".kept";
    if (fs::exists(c[0]))
      fs::rename(c[0], kept);
    PutLink(c[1], c[0]);
    Console console;
    EXPECT_EQ(RunInProcess(console, "TODAY"), 1);
    ExpectCauseNamesTheLink(console, c[0]);
    EXPECT_EQ(ReadFile("TODAY.BBS"), old_bulletin);
    EXPECT_EQ(ReadFile("TODAY.RIP"), old_rip);
    fs::remove(c[0]);
    if (fs::exists(kept))
      fs::rename(kept, c[0]);
    ExpectNoSecretInABulletin();
  }
  fs::permissions("etc", fs::perms::owner_all);
}

// The crontab types the bulletin's name in lower case and another user puts
// a file at that spelling: the lookup would take it, but only a file of
// this user's, root's or the directory owner's is written.
TEST_F(OthersNamesTest, AFileAtAnotherSpellingIsWrittenOnlyWhenTrusted) {
  struct Case {
    const char* what;
    uid_t file_owner;
    uid_t directory_owner;
    bool old_bulletins;
    bool written;
  } cases[] = {
      {"another user's file in a sticky directory", kOther, 0, false, false},
      {"another user's file beside old bulletins", kOther, 0, true, false},
      {"root's own file", 0, 0, true, true},
      {"the file of the directory's owner", kOther, kOther, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    WriteBoardBesideASecret();
    MakeDirectory("DISPLAY");
    fs::permissions("DISPLAY", fs::perms::all | fs::perms::sticky_bit);
    ASSERT_EQ(chown("DISPLAY", c.directory_owner, c.directory_owner), 0);
    if (c.old_bulletins) {
      WriteFile("DISPLAY/TODAY.BBS", "real old\r\n");
      WriteFile("DISPLAY/TODAY.RIP", "real old rip\r\n");
    }
    for (const char* planted : {"DISPLAY/today.BBS", "DISPLAY/today.RIP"}) {
      WriteFile(planted, "planted\r\n");
      ASSERT_EQ(chown(planted, c.file_owner, c.file_owner), 0);
    }
    Console console;
    const int status = RunInProcess(console, "DISPLAY/today");
    if (c.written) {
      EXPECT_EQ(status, 0) << ScreenText(console);
      EXPECT_NE(ReadFile("DISPLAY/today.BBS").find("ANN"), std::string::npos);
      EXPECT_NE(ReadFile("DISPLAY/today.RIP"), "planted\r\n");
    } else {
      EXPECT_EQ(status, 1);
      EXPECT_NE(ScreenText(console).find("DISPLAY/today.BBS: a file of user 4242"),
                std::string::npos)
          << ScreenText(console);
      EXPECT_EQ(ReadFile("DISPLAY/today.BBS"), "planted\r\n");
      EXPECT_EQ(ReadFile("DISPLAY/today.RIP"), "planted\r\n");
      struct stat planted;
      ASSERT_EQ(stat("DISPLAY/today.BBS", &planted), 0);
      EXPECT_EQ(planted.st_uid, kOther);
      EXPECT_EQ(FileExists("DISPLAY/TODAY.BBS"), c.old_bulletins);
      if (c.old_bulletins) {
        EXPECT_EQ(ReadFile("DISPLAY/TODAY.BBS"), "real old\r\n");
        EXPECT_EQ(ReadFile("DISPLAY/TODAY.RIP"), "real old rip\r\n");
      }
      EXPECT_FALSE(FileExists("DISPLAY/today.BB$"));
    }
  }
}

// Another user puts a file of their own at the bulletin's name while the
// run writes, where there was none when the run looked: the run is held
// just before the replacement, the file planted, the run let go. Its owner
// is never given the new bulletin, and that file is left as it is.
TEST_F(OthersNamesTest, AFilePutAtTheBulletinsNameWhileTheRunWritesGetsNothing) {
  if (RunCommand("true").status != 0)
    GTEST_SKIP() << "needs a POSIX shell to start the program";
  ScopedTempDir dir;
  WriteBoardBesideASecret();
  const Holds holds(dir.path, {"replace-TODAY.BBS"});
  int status = -1;
  std::thread run(
      [&] { status = RunCommand(holds.Program() + " TODAY </dev/null >run.txt 2>&1").status; });
  ASSERT_TRUE(holds.WaitHeld("replace-TODAY.BBS")) << holds.LastStep();
  const pid_t other = fork();
  if (other == 0) {
    if (setresgid(kOther, kOther, kOther) != 0 || setresuid(kOther, kOther, kOther) != 0)
      _exit(2);
    const int fd = open("TODAY.BBS", O_WRONLY | O_CREAT | O_EXCL, 0666);
    _exit(fd >= 0 && write(fd, "planted\r\n", 9) == 9 ? 0 : 1);
  }
  int planted = -1;
  waitpid(other, &planted, 0);
  holds.Release("replace-TODAY.BBS");
  run.join();
  ASSERT_EQ(planted, 0);
  EXPECT_EQ(status, 1) << ReadFile("run.txt");
  EXPECT_NE(ReadFile("run.txt").find("TODAY.BBS: a file of user 4242 was put at its name"),
            std::string::npos)
      << ReadFile("run.txt");
  EXPECT_EQ(ReadFile("TODAY.BBS"), "planted\r\n");
  EXPECT_FALSE(FileExists("TODAY.RIP"));
  EXPECT_FALSE(FileExists("TODAY.BB$"));
  EXPECT_FALSE(FileExists("TODAY.RI$"));
}

}  // namespace
}  // namespace dayscan
