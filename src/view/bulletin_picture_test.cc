// The picture, drawn by the viewer and read back: its size in the font's
// cells, the colours of chosen cells, and the same bytes on every run.

#include "view/bulletin_picture.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "platform/console/console.h"
#include "testing/test_shell.h"
#include "testing/test_terminal.h"
#include "testing/test_util.h"
#include "view/bulletin_grid.h"
#include "view/test_picture.h"

namespace dayscan {

namespace {

int DrawPicture(const std::string& bulletin, const std::string& picture) {
  return RunCommand(ShellQuote(BBSVIEW_EXE) + " --png " + bulletin + " " + picture).status;
}

std::set<std::uint32_t> Cell(const Picture& picture, int row, int column) {
  return picture.ColoursIn(column * kPictureCellWidth, row * kPictureCellHeight, kPictureCellWidth,
                           kPictureCellHeight);
}

TEST(BulletinPictureTest, TheWorkedExampleInTheTextModeFont) {
  if (!PicturesAvailable() || RunCommand("true").status != 0)
    GTEST_SKIP() << "needs libansilove and a POSIX shell";
  ScopedTempDir dir;
  std::string bulletin =
      ReadFile(std::string(DAYSCAN_SOURCE_DIR) + "/src/bulletin/testdata/worked_example.bbs");
  WriteFile("TODAY.BBS", bulletin);
  ASSERT_EQ(DrawPicture("TODAY.BBS", "today.png"), 0);
  Picture picture;
  ASSERT_TRUE(ReadPicture("today.png", picture));
  int rows = static_cast<int>(LayOutBulletin(bulletin).rows.size());
  EXPECT_EQ(picture.width, kColumns * kPictureCellWidth);
  EXPECT_EQ(picture.height, rows * kPictureCellHeight);

  for (const ChosenCell& c : kWorkedExampleCells)
    EXPECT_EQ(Cell(picture, c.row, c.column), (std::set{kPcColours[c.fore], kPcColours[0]}))
        << "row " << c.row << ", column " << c.column;
  EXPECT_EQ(Cell(picture, 1, 10), std::set{kPcColours[0]});

  // A second run gives the same bytes.
  ASSERT_EQ(DrawPicture("TODAY.BBS", "again.png"), 0);
  EXPECT_EQ(ReadFile("again.png"), ReadFile("today.png"));
}

TEST(BulletinPictureTest, EveryColourPair) {
  if (!PicturesAvailable() || RunCommand("true").status != 0)
    GTEST_SKIP() << "needs libansilove and a POSIX shell";
  ScopedTempDir dir;
  WriteFile("pairs.bbs", ColourPairBulletin());
  ASSERT_EQ(DrawPicture("pairs.bbs", "pairs.png"), 0);
  Picture picture;
  ASSERT_TRUE(ReadPicture("pairs.png", picture));
  for (int back = 0; back < 8; ++back)
    for (int fore = 0; fore < 16; ++fore)
      EXPECT_EQ(Cell(picture, back, fore), (std::set{kPcColours[fore], kPcColours[back]}))
          << fore << " on " << back;
}

TEST(BulletinPictureTest, APictureThatCannotBeWritten) {
  if (!PicturesAvailable() || RunCommand("true").status != 0)
    GTEST_SKIP() << "needs libansilove and a POSIX shell";
  ScopedTempDir dir;
  WriteFile("a.bbs", "a\r\n");
  WriteFile("old.png", "old");
  MakeDirectory("folder");
  CommandResult result = RunCommand(ShellQuote(BBSVIEW_EXE) + " --png a.bbs missing/a.png");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output, "bbsview: cannot write 'missing/a.png': the directory does not exist\n");
  result = RunCommand(ShellQuote(BBSVIEW_EXE) + " --png a.bbs folder");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output, "bbsview: cannot write 'folder': it is a directory\n");
  // An old picture is replaced whole.
  ASSERT_EQ(DrawPicture("a.bbs", "old.png"), 0);
  Picture picture;
  EXPECT_TRUE(ReadPicture("old.png", picture));
  EXPECT_EQ(picture.height, kPictureCellHeight);
}

// The picture goes at the name as typed: a file at another spelling, which
// anyone who may write the directory could have put there, is left alone.
TEST(BulletinPictureTest, ThePictureIsWrittenAtTheNameAsTyped) {
  if (!PicturesAvailable() || RunCommand("true").status != 0)
    GTEST_SKIP() << "needs libansilove and a POSIX shell";
  ScopedTempDir dir;
  WriteFile("a.bbs", "a\r\n");
  MakeDirectory("www");
  WriteFile("www/TODAY.PNG", "another user's");
  if (geteuid() == 0) {
    ASSERT_EQ(chown("www/TODAY.PNG", 4242, 4242), 0);
  }
  if (FileExists("www/today.png"))
    GTEST_SKIP() << "the file system ignores letter case";
  ASSERT_EQ(DrawPicture("a.bbs", "www/today.png"), 0);
  EXPECT_EQ(ReadFile("www/TODAY.PNG"), "another user's");
  Picture picture;
  EXPECT_TRUE(ReadPicture("www/today.png", picture));
}

// The height in pixels that a PNG's header gives.
std::uint32_t PictureHeight(const std::string& png) {
  std::uint32_t height = 0;
  for (std::size_t at = 20; at < 24 && at < png.size(); ++at)
    height = height << 8 | static_cast<std::uint8_t>(png[at]);
  return height;
}

// The whole picture is held while it is drawn, so a bulletin taller than
// kMostPictureRows is refused, in the viewer's own words, before any of it
// is drawn; one of that height is drawn.
TEST(BulletinPictureTest, AtMostSoManyRows) {
  if (!PicturesAvailable() || RunCommand("true").status != 0)
    GTEST_SKIP() << "needs libansilove and a POSIX shell";
  ScopedTempDir dir;
  auto rows = [](std::size_t count) {
    std::string text;
    for (std::size_t n = 0; n < count; ++n)
      text += "@1E@row\r\n";
    return text;
  };
  WriteFile("most.bbs", rows(kMostPictureRows));
  WriteFile("more.bbs", rows(kMostPictureRows + 1));
  WriteFile("tall.bbs", rows(300000));
  ASSERT_EQ(DrawPicture("most.bbs", "most.png"), 0);
  EXPECT_EQ(PictureHeight(ReadFile("most.png")), kMostPictureRows * kPictureCellHeight);
  const std::string most = std::to_string(kMostPictureRows);
  for (const char* name : {"more.bbs", "tall.bbs"}) {
    CommandResult result =
        RunCommand(ShellQuote(BBSVIEW_EXE) + " --png " + name + " refused.png 2>&1");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "bbsview: cannot draw '" + std::string(name) + "': it has more than " +
                                 most + " rows, and at most " + most + " can be drawn\n");
    EXPECT_FALSE(FileExists("refused.png"));
  }
}

// Short of memory the picture is a failure told in the viewer's words,
// never an abort nor the drawing library's own words. The limits run down
// to where the program cannot even be loaded (status 127); a sanitizer
// build starts under none of them.
TEST(BulletinPictureTest, OutOfMemoryIsAFailure) {
  if (!PicturesAvailable() || RunCommand("ulimit -v 1000000").status != 0)
    GTEST_SKIP() << "needs libansilove and a POSIX shell with ulimit -v";
  ScopedTempDir dir;
  std::string bulletin;
  for (std::size_t n = 0; n < kMostPictureRows; ++n)
    bulletin += "@1E@row\r\n";
  WriteFile("most.bbs", bulletin);
  int refused = 0;
  int tried = 0;
  for (int limit = 100000; limit >= 40000; limit -= 10000) {
    SCOPED_TRACE("ulimit -v " + std::to_string(limit));
    CommandResult result = RunCommand("ulimit -v " + std::to_string(limit) + "; " +
                                      ShellQuote(BBSVIEW_EXE) + " --png most.bbs most.png 2>&1");
    // Not loaded, or a sanitizer without the room it reserves for itself.
    if (result.status == 127 || result.output.find("Sanitizer") != std::string::npos)
      continue;
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.output == "bbsview: out of memory\n" ||
                result.output ==
                    "bbsview: cannot draw 'most.bbs': not enough memory for the picture\n")
        << result.output;
    refused += result.status == 1;
    ++tried;
  }
  if (tried == 0)
    GTEST_SKIP() << "the program starts under none of the limits";
  EXPECT_GT(refused, 0);
}

}  // namespace

}  // namespace dayscan
