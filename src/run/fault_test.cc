// Real faults on real files: a disk that fills up, a log that may not be
// read. Each run happens in a child process that carries the fault.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/console/console.h"
#include "run/run.h"
#include "testing/test_child.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

constexpr char kLog[] =
    "----------------------------------------\r\n"
    "08:15 NIGHT OWL [2] - SPRINGFIELD, IL at 14400 on 06/13/94 08:15:09\r\n"
    "08:38 Logged: 23 min, was online 23 min\r\n";

constexpr char kOldBulletin[] = "yesterday's bulletin\r\n";

std::string Heading() {
  return "\r\n<1>#   Caller            From                  Call  Baud  Time Msgs Ups Dns "
         "Flags\r\n<2>" +
         std::string(79, '\xC4') + "\r\n";
}

void WriteBoard() {
  WriteFile("Dayscan.Dat", NumberedColourCodes());
  WriteFile("DAYSCAN.CFG", SettingsFile("LOGS", "1"));
  MakeDirectory("LOGS");
  WriteFile("LOGS/ACTIVITY.001", kLog);
}

TEST(FaultTest, DiskFillingUpWhileTheBulletinIsWritten) {
  const long heading = static_cast<long>(Heading().size());
  struct Case {
    const char* what;
    long limit;
    int status;
    const char* screen_row;  // a row the run ends with, and its number
    int row;
    const char* cause;  // the row below it that names the cause
  } cases[] = {
      // Before the scan has started the run ends with the failure screen.
      {"in the heading", heading - 10, 1, "No activity.xxx log was found!!! ", 3,
       "TODAY.BBS: the disk is full"},
      // Once it has, the bulletin is finished, and the disk refuses it by
      // its end: a report below the status screen, the old bulletins kept.
      {"after the heading", heading + 10, 1,
       "DAYSCAN: bulletin not replaced: TODAY.BBS: the disk is full; the old bulletins", 12, ""},
  };
  if (!CanRunInChild({.file_size_limit = heading}))
    GTEST_SKIP() << "needs a child process under a file size limit, on a POSIX system";
  for (const Case& c : cases) {
    ScopedTempDir dir;
    WriteBoard();
    WriteFile("TODAY.BBS", kOldBulletin);
    ChildResult child = RunInChild({.file_size_limit = c.limit}, [&](std::string& report) {
      Console console;
      int status = RunInProcess(console, "today");
      report = RowText(console, c.row) + "|" + RowText(console, c.row + 4);
      return status;
    });
    ASSERT_TRUE(child.exited) << c.what;
    EXPECT_EQ(child.status, c.status) << c.what;
    EXPECT_EQ(child.report.substr(0, std::string(c.screen_row).size()), c.screen_row) << c.what;
    if (*c.cause) {
      EXPECT_EQ(child.report.substr(81, std::string(c.cause).size()), c.cause) << c.what;
    }
    // A bulletin the disk could not take whole is not put in place.
    EXPECT_EQ(ReadFile("TODAY.BBS"), kOldBulletin) << c.what;
    EXPECT_FALSE(FileExists("TODAY.BB$")) << c.what;
    EXPECT_EQ(ReadFile("LOGS/ACTIVITY.001"), kLog) << c.what;
  }
}

// A node log or header file that this user may not read: the refused
// access is attempted again, then the run ends with the old bulletin kept.
TEST(FaultTest, InputThatMayNotBeRead) {
  if (!CanRunInChild({.unprivileged = true}))
    GTEST_SKIP() << "needs root on a POSIX system to switch to an unprivileged user";
  for (const char* input : {"LOGS/ACTIVITY.001", "DAYSCAN.HDR"}) {
    SCOPED_TRACE(input);
    ScopedTempDir dir;
    WriteBoard();
    WriteFile("DAYSCAN.HDR", "Welcome\r\n");
    WriteFile("TODAY.BBS", kOldBulletin);
    std::filesystem::permissions("TODAY.BBS", std::filesystem::perms(0666));
    std::filesystem::permissions("LOGS", std::filesystem::perms::all);
    const std::string kept = ReadFile(input);
    std::filesystem::permissions(input, std::filesystem::perms::none);
    ChildResult child = RunInChild({.unprivileged = true}, [](std::string& report) {
      Console console;
      int status = RunInProcess(console, "today");
      report = RowText(console, 3) + RowText(console, 5);
      return status;
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.report.substr(80, std::string(input).size() + 15),
              std::string(input) + ": access denied");
    EXPECT_EQ(child.status, 1);
    EXPECT_EQ(child.report.substr(0, 35), "Output Path and FileName Incorrect!");
    EXPECT_EQ(ReadFile("TODAY.BBS"), kOldBulletin);
    EXPECT_FALSE(FileExists("TODAY.BB$"));
    std::filesystem::permissions(
        input, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(ReadFile(input), kept);
  }
}

}  // namespace
}  // namespace dayscan
