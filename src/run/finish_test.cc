#include "run/finish.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "bulletin/bulletin_test_util.h"
#include "bulletin/rip_bulletin.h"
#include "platform/console/console.h"
#include "platform/files/files.h"
#include "run/run_end.h"
#include "screen/status_screen.h"
#include "state/run_state.h"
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
      EXPECT_EQ(report,
                "DAYSCAN: RIP bulletin not written: DAYSCAN.RIP: " + std::to_string(c.lines) +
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
    EXPECT_NE(child.report.find(std::string(kTestRipBulletin) + ": access denied"),
              std::string::npos)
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

  }  // namespace
}  // namespace dayscan
