#include "run/finish.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "bulletin/bulletin_test_util.h"
#include "bulletin/rip_bulletin.h"
#include "platform/console/console.h"
#include "platform/files/files.h"
#include "platform/system/date.h"
#include "run/run.h"
#include "run/run_end.h"
#include "screen/status_screen.h"
#include "state/run_state.h"
#include "testing/sys_file_memory.h"
#include "testing/test_child.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

const std::string kTextBulletin = "B1 @0B@\xC4\xC4\r\n\r\nB3\r\n";

// Runs the RIP step beside a text bulletin written to its end, then puts
// the text bulletin in place; returns the RIP step's report.
std::string RunRipStep(const std::string& text_bulletin = kTextBulletin) {
  BulletinRun test;
  WriteTextBulletin(test.run, text_bulletin);
  std::string report = RipStep(test.run);
  EXPECT_EQ(PutBulletinInPlace(test.run), "");
  return report;
}

TEST(RipStep, NoTemplateNoRipBulletin) {
  ScopedTempDir dir;
  EXPECT_EQ(RunRipStep(), "");
  EXPECT_FALSE(FileExists(kRipTemplate));
  EXPECT_FALSE(FileExists(kTestRipBulletin));
}

// An empty template is passed over as a missing one is, and left for the
// sysop.
TEST(RipStep, EmptyTemplateIsLeftAndAnOldRipBulletinKept) {
  ScopedTempDir dir;
  WriteFile(kRipTemplate, "");
  WriteFile(kTestRipBulletin, "yesterday\r\n");
  EXPECT_EQ(RunRipStep(), "");
  EXPECT_EQ(ReadFile(kRipTemplate), "");
  EXPECT_EQ(ReadFile(kTestBulletin), kTextBulletin);
  EXPECT_EQ(ReadFile(kTestRipBulletin), "yesterday\r\n");
}

// No part of a RIP bulletin is left; an old one stays as it was.
TEST(RipStep, ShortTemplateLeavesNoPartOfARipBulletin) {
  struct Case {
    int lines;
    bool old_rip_bulletin;
  };
  const Case cases[] = {{1, false}, {6, false}, {7, false}, {7, true}, {3, true}};
  ScopedTempDir dir;
  for (const Case& c : cases) {
    std::filesystem::remove(kTestRipBulletin);
    WriteFile(kRipTemplate, Numbered("T", c.lines));
    if (c.old_rip_bulletin)
      WriteFile(kTestRipBulletin, "yesterday\r\n");
    // The template says how short it is, in one line.
    std::string report = RunRipStep();
    EXPECT_EQ(report, "DAYSCAN: RIP bulletin not written: DAYSCAN.RIP: " + std::to_string(c.lines) +
                          (c.lines == 1 ? " line" : " lines") + ", 8 needed; the old one is kept");
    EXPECT_EQ(FileExists(kTestRipBulletin), c.old_rip_bulletin) << c.lines << " lines";
    if (c.old_rip_bulletin) {
      EXPECT_EQ(ReadFile(kTestRipBulletin), "yesterday\r\n") << c.lines << " lines";
    }
    EXPECT_EQ(ReadFile(kTestBulletin), kTextBulletin) << c.lines << " lines";
    EXPECT_FALSE(FileExists("TODAY.RI$")) << c.lines << " lines";
    EXPECT_EQ(ReadFile(kRipTemplate), Numbered("T", c.lines)) << c.lines << " lines";
  }
}

TEST(RipStep, RipBulletinThatCannotBeWritten) {
  ScopedTempDir dir;
  WriteFile(kRipTemplate, Numbered("T", 8));
  MakeDirectory(kTestRipBulletin);  // refused, also to a superuser
  std::string report = RunRipStep();
  EXPECT_NE(report.find(std::string(kTestRipBulletin) + ": it is a directory"), std::string::npos)
      << report;
  EXPECT_TRUE(FileExists(kTestRipBulletin));
  EXPECT_EQ(ReadFile(kTestBulletin), kTextBulletin);
}

// "dayscan dayscan" run beside the template names the template itself as
// the RIP bulletin; it must not be emptied.
TEST(RipStep, RipBulletinNamedLikeTheTemplateLeavesTheTemplate) {
  ScopedTempDir dir;
  WriteFile(kRipTemplate, Numbered("T", 8));
  BulletinRun test;
  test.run.BulletinPath = "DAYSCAN.BBS";
  test.run.RipPath = "DAYSCAN.RIP";
  WriteTextBulletin(test.run, kTextBulletin);
  std::string report = RipStep(test.run);
  EXPECT_EQ(PutBulletinInPlace(test.run), "");
  EXPECT_NE(report.find("it is the template"), std::string::npos) << report;
  EXPECT_EQ(ReadFile(kRipTemplate), Numbered("T", 8));
  EXPECT_EQ(ReadFile("DAYSCAN.BBS"), kTextBulletin);
}

TEST(RipStep, FullDiskLeavesNoPartOfARipBulletin) {
  if (!CanRunInChild({.file_size_limit = 1000}))
    GTEST_SKIP() << "needs a child process under a file size limit, on a POSIX system";
  ScopedTempDir dir;
  // The text bulletin fits under the limit; the RIP bulletin, with the
  // template's long lines around it, does not.
  const std::string text_bulletin = Numbered("a text bulletin line ", 30);
  WriteFile(kRipTemplate, Numbered(std::string(60, 'T').c_str(), 8));
  ChildResult child = RunInChild({.file_size_limit = 1000}, [&](std::string& report) {
    report = RunRipStep(text_bulletin);
    return 0;
  });
  ASSERT_TRUE(child.exited);
  EXPECT_NE(child.report.find("RIP bulletin not written: TODAY.RIP: the disk is full"),
            std::string::npos)
      << child.report;
  EXPECT_FALSE(FileExists(kTestRipBulletin));
  EXPECT_FALSE(FileExists("TODAY.RI$"));
  EXPECT_EQ(ReadFile(kTestBulletin), text_bulletin);
}

TEST(RipStep, ReadOnlyRipBulletinIsLeftAsItWas) {
  if (!CanRunInChild({.unprivileged = true}))
    GTEST_SKIP() << "needs root on a POSIX system to switch to an unprivileged user";
  ScopedTempDir dir;
  WriteFile(kRipTemplate, Numbered("T", 8));
  WriteFile(kTestRipBulletin, "yesterday\r\n");
  MakeReadOnly(kTestRipBulletin);
  ChildResult child = RunInChild({.unprivileged = true}, [](std::string& report) {
    report = RunRipStep();
    return 0;
  });
  ASSERT_TRUE(child.exited);
  EXPECT_NE(child.report.find(std::string(kTestRipBulletin) + ": access denied"), std::string::npos)
      << child.report;
  EXPECT_EQ(ReadFile(kTestRipBulletin), "yesterday\r\n");
  EXPECT_EQ(ReadFile(kTestBulletin), kTextBulletin);
}

TEST(Finish, RipFailureIsReportedAndEndsWithStatus1) {
  ScopedTempDir dir;
  WriteFile(kRipTemplate, Numbered("T", 7));
  BulletinRun test;
  OpenBulletin(test.run);
  Write(test.run.files, 5, "B1", true);
  int status = -1;
  try {
    Finish(test.run);
  } catch (const RunEnded& end) {
    status = end.status;
  }
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(FileExists(kTestRipBulletin));
  EXPECT_EQ(ReadFile(kTestBulletin).substr(0, 4), "B1\r\n");
  EXPECT_EQ(RowText(test.console, 8).substr(48, 21), kStatusDone);
  // Cut at the edge of the screen; whole in plain output.
  const std::string report =
      "DAYSCAN: RIP bulletin not written: DAYSCAN.RIP: 7 lines, 8 needed; the old one is kept";
  EXPECT_EQ(RowText(test.console, 12), report.substr(0, 80));
  EXPECT_EQ(test.console.whole_rows[11], report);
  EXPECT_EQ(test.console.row, 13);
  EXPECT_EQ(test.console.column, 1);
}

constexpr char kOldBulletin[] = "yesterday\r\n";
constexpr char kOldRipBulletin[] = "yesterday's RIP\r\n";

// A board in memory whose run writes both bulletins beside old ones.
void PutBoardWithBothBulletins(MemoryFileSystem& board, bool old_bulletin = true) {
  PutMemoryFile(board, "Dayscan.Dat", NumberedColourCodes());
  PutMemoryFile(board, "DAYSCAN.CFG", SettingsFile("LOGS", "1"));
  PutMemoryFile(board, "LOGS/ACTIVITY.001",
                "----------------------------------------\r\n"
                "08:15 NIGHT OWL [2] - SPRINGFIELD, IL at 14400 on 06/14/94 08:15:09\r\n"
                "08:38 Logged: 23 min, was online 23 min\r\n");
  PutMemoryFile(board, kRipTemplate, Numbered("T", 8));
  if (old_bulletin)
    PutMemoryFile(board, kTestBulletin, kOldBulletin);
  PutMemoryFile(board, kTestRipBulletin, kOldRipBulletin);
}

std::string ScreenText(const Console& console) {
  std::string text;
  for (int row = 1; row <= 25; ++row)
    text += RowText(console, row) + "\n";
  return text;
}

// A run on the board in memory, its screen on `console`.
int RunOnBoard(MemoryFileSystem& board, Console& console) {
  return RunDayscan(
      console,
      [] {
        return Date{6, 14, 1994};
      },
      "today", std::make_shared<MemoryFiles>(board));
}

// What a run left of the bulletins: each the old one or the whole new one,
// and no file of the run's own.
void ExpectOldOrWholeNew(const MemoryFileSystem& board, const std::string& new_bulletin,
                         const std::string& new_rip_bulletin) {
  const std::string bulletin = MemoryFileText(board, kTestBulletin);
  const std::string rip_bulletin = MemoryFileText(board, kTestRipBulletin);
  EXPECT_TRUE(bulletin == kOldBulletin || bulletin == new_bulletin) << bulletin;
  EXPECT_TRUE(rip_bulletin == kOldRipBulletin || rip_bulletin == new_rip_bulletin) << rip_bulletin;
  EXPECT_FALSE(bulletin == kOldBulletin && rip_bulletin != kOldRipBulletin);
  EXPECT_EQ(board.nodes.count("TODAY.BB$"), 0u);
  EXPECT_EQ(board.nodes.count("TODAY.RI$"), 0u);
  EXPECT_TRUE(board.locked.empty());
  EXPECT_TRUE(board.handles.empty());
}

// One write refused at each write call of the run, the later ones going
// through: no bulletin of which a write was refused is put in place, nor a
// RIP bulletin made from it; status 0 only for the whole new pair.
TEST(PairInPlace, OneFailedWriteAtEachCallLeavesTheOldBulletins) {
  MemoryFileSystem whole;
  PutBoardWithBothBulletins(whole);
  Console console;
  ASSERT_EQ(RunOnBoard(whole, console), 0);
  const std::string new_bulletin = MemoryFileText(whole, kTestBulletin);
  const std::string new_rip_bulletin = MemoryFileText(whole, kTestRipBulletin);
  // The text bulletin is written and closed before the RIP bulletin is
  // begun: its write calls are the first ones.
  const int text_writes = whole.writes_to[kTestBulletin];
  ASSERT_GT(text_writes, 0);
  ASSERT_GT(whole.writes, text_writes);
  for (int failing = 1; failing <= std::max(40, whole.writes); ++failing) {
    SCOPED_TRACE("write call " + std::to_string(failing) + " of " + std::to_string(whole.writes) +
                 " failed");
    MemoryFileSystem board;
    PutBoardWithBothBulletins(board);
    board.failing_write = failing;
    Console shown;
    const int status = RunOnBoard(board, shown);
    ExpectOldOrWholeNew(board, new_bulletin, new_rip_bulletin);
    // A write of the text bulletin keeps both old; one of the RIP
    // bulletin keeps the old RIP bulletin beside the new text bulletin.
    const bool failed = failing <= whole.writes;
    EXPECT_EQ(status, failed ? 1 : 0);
    EXPECT_EQ(MemoryFileText(board, kTestBulletin),
              failing <= text_writes ? kOldBulletin : new_bulletin);
    EXPECT_EQ(MemoryFileText(board, kTestRipBulletin), failed ? kOldRipBulletin : new_rip_bulletin);
  }
}

// A rename of the pair that fails: the text bulletin already in place is
// put back, so both stay old, with an old text bulletin or without one.
TEST(PairInPlace, FailedRenameLeavesBothOld) {
  struct Case {
    const char* failing;
    bool old_bulletin;
  } cases[] = {{kTestBulletin, true}, {kTestRipBulletin, true}, {kTestRipBulletin, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.failing) + (c.old_bulletin ? "" : ", no old text bulletin"));
    MemoryFileSystem board;
    PutBoardWithBothBulletins(board, c.old_bulletin);
    board.failing_replaces.insert(c.failing);
    Console console;
    EXPECT_EQ(RunOnBoard(board, console), 1);
    EXPECT_EQ(MemoryFileText(board, kTestBulletin), c.old_bulletin ? kOldBulletin : "");
    EXPECT_EQ(board.nodes.count(kTestBulletin), c.old_bulletin ? 1u : 0u);
    EXPECT_EQ(MemoryFileText(board, kTestRipBulletin), kOldRipBulletin);
    ExpectOldOrWholeNew(board, "", "");
    // The row is cut at the screen's width.
    const std::string cause =
        "DAYSCAN: bulletin not replaced: " + std::string(c.failing) + ": input/output error";
    EXPECT_NE(ScreenText(console).find(cause + "; the old bulletins"), std::string::npos)
        << ScreenText(console);
  }
}

}  // namespace
}  // namespace dayscan
