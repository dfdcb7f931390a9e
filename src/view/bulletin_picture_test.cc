// The picture, drawn by the viewer and read back: its size in the font's
// cells, the colours of chosen cells, and the same bytes on every run.

#include "view/bulletin_picture.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "testing/test_shell.h"
#include "testing/test_terminal.h"
#include "testing/test_util.h"
#include "view/bulletin_grid.h"
#include "view/test_picture.h"

namespace dayscan {

namespace {

// Both names go into the shell command unquoted, so they must hold no spaces or special
// characters. The result is the viewer's exit status.
int DrawPicture(const std::string& bulletin, const std::string& picture) {
  return RunCommand(ShellQuote(BBSVIEW_EXE) + " --png " + bulletin + " " + picture).status;
}

std::set<std::uint32_t> Cell(const Picture& picture, int row, int column) {
  return picture.ColoursIn(column * kPictureCellWidth, row * kPictureCellHeight, kPictureCellWidth,
                           kPictureCellHeight);
}

TEST(BulletinPictureTest, TheWorkedExampleInTheTextModeFont) {
  // Running `true` finds out whether commands can be run at all, so a system without a shell skips
  // the test instead of failing it.
  if (!PicturesAvailable() || RunCommand("true").status != 0)
    GTEST_SKIP() << "needs libansilove and a POSIX shell";
  ScopedTempDir dir;
  std::string bulletin =
      ReadFile(std::string(DAYSCAN_SOURCE_DIR) + "/src/bulletin/testdata/worked_example.bbs");
  WriteFile("TODAY.BBS", bulletin);
  ASSERT_EQ(DrawPicture("TODAY.BBS", "today.png"), 0);
  Picture picture;
  ASSERT_TRUE(ReadPicture("today.png", picture));
  // The height is taken from the layout of the same bulletin, so the example may gain rows without
  // a change here.
  int rows = static_cast<int>(LayOutBulletin(bulletin).rows.size());
  EXPECT_EQ(picture.width, kColumns * kPictureCellWidth);
  EXPECT_EQ(picture.height, rows * kPictureCellHeight);

  // Sets are compared whole, so a third colour in a cell, such as a blended edge, fails as surely
  // as a missing one.
  for (const ChosenCell& c : kWorkedExampleCells)
    EXPECT_EQ(Cell(picture, c.row, c.column), (std::set{kPcColours[c.fore], kPcColours[0]}))
        << "row " << c.row << ", column " << c.column;
  // One colour alone means that no glyph pixel was drawn in this cell.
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
  // The background picks the row and the foreground the column, 128 cells in all. Where the two
  // are equal the expected set shrinks to one colour, as does the set read from the cell.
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

// Each path where the loader may look for the library: the directory that
// its cache lists it in, that directory with and without /usr in front
// (where /lib is /usr/lib), and the loader's own /lib and /usr/lib. Empty
// where the cache does not list it.
std::vector<std::string> PictureLibraryPaths() {
  CommandResult found = RunCommand("ldconfig -p | sed -n 's/.*libansilove\\.so\\.1 .*=> //p'");
  std::string listed = found.status == 0 ? found.output.substr(0, found.output.find('\n')) : "";
  if (listed.empty())
    return {};
  std::string directory = listed.substr(0, listed.rfind('/'));
  std::string without_usr = directory.starts_with("/usr/") ? directory.substr(4) : directory;
  std::vector<std::string> paths;
  for (const std::string& d :
       {without_usr, "/usr" + without_usr, std::string("/lib"), std::string("/usr/lib")})
    paths.push_back(d + "/libansilove.so.1");
  return paths;
}

// The picture library and its image codecs are loaded by a picture alone:
// the other outputs start with the standard library only.
TEST(BulletinPictureTest, OnlyAPictureLoadsTheLibrary) {
  if (!PicturesAvailable() || RunCommand("command -v strace").status != 0)
    GTEST_SKIP() << "needs libansilove and strace";
  ScopedTempDir dir;
  WriteFile("a.bbs", "@1E@a\r\n");
  const struct {
    const char* arguments;
    bool loads;
  } cases[] = {
      {"--version", false},    {"--help", false},           {"a.bbs", false},
      {"--html a.bbs", false}, {"--png a.bbs a.png", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    // The leak checker of a sanitizer build cannot work under a tracer.
    CommandResult result =
        RunCommand("ASAN_OPTIONS=detect_leaks=0 strace -f -o trace.txt -e trace=open,openat " +
                   ShellQuote(BBSVIEW_EXE) + " " + c.arguments + " >/dev/null");
    ASSERT_EQ(result.status, 0) << result.output;
    std::string trace = ReadFile("trace.txt");
    EXPECT_EQ(trace.find("libansilove") != std::string::npos, c.loads) << trace;
    EXPECT_EQ(trace.find("libgd") != std::string::npos, c.loads) << trace;
  }
}

// On a system without the library, --png says so before it reads the
// bulletin, fails, and leaves the old picture.
TEST(BulletinPictureTest, WithoutTheLibraryAPictureFails) {
  std::vector<std::string> paths = PictureLibraryPaths();
  if (!PicturesAvailable() || paths.empty() || RunCommand("command -v strace").status != 0)
    GTEST_SKIP() << "needs libansilove, ldconfig and strace";
  ScopedTempDir dir;
  WriteFile("old.png", "old");
  // Every open of the library's file fails as though it were not there;
  // the viewer's own words go to a file, apart from the tracer's.
  std::string traced;
  for (const std::string& path : paths)
    traced += " -P " + ShellQuote(path);
  CommandResult result = RunCommand(
      "ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -e trace=open,openat "
      "-e inject=open,openat:error=ENOENT" +
      traced + " sh -c " +
      ShellQuote("exec " + ShellQuote(BBSVIEW_EXE) + " --png missing.bbs old.png 2>said.txt") +
      " 2>/dev/null");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(ReadFile("said.txt"),
            "bbsview: --png is not available: the picture library cannot be loaded "
            "(libansilove.so.1: cannot open shared object file: No such file or directory)\n");
  EXPECT_EQ(ReadFile("old.png"), "old");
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
