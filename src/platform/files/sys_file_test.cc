/*
 * Runs SystemFiles against real files in a temporary directory, checking what the scanner relies
 * on while a board keeps using its logs: shared reading, refused writes and the failure codes of
 * deletion. Text comes back through ReadAll, and expected failures are compared as codes. The
 * naming rule for new files is tested on strings alone, without touching the disk.
 */
#include "platform/files/sys_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/support/failure.h"
#include "testing/test_child.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

std::string ReadAll(FileSystem& system, const OpenFile& file) {
  std::string text;
  char chunk[64];
  // A read of zero bytes is the end of the file and ends the loop; text longer than the chunk
  // takes several rounds.
  while (std::size_t got = system.Read(file, chunk, sizeof chunk))
    text.append(chunk, got);
  return text;
}

// The board goes on writing its logs, and may rename or delete them, while
// the program has one open.
TEST(SysFileTest, AnOpenLogStaysOpenToTheBoard) {
  ScopedTempDir dir;
  WriteFile("ACTIVITY.001", "first\r\n");
  SystemFiles system;
  OpenFile log = system.Open("ACTIVITY.001", OpenMode::kRead, "");
  {
    std::ofstream board("ACTIVITY.001", std::ios::binary | std::ios::app);
    board << "second\r\n";
    EXPECT_TRUE(board.good());
  }
  // The second line was appended after the open, so reading must go to the file's present end, not
  // to its length at opening.
  EXPECT_EQ(ReadAll(system, log), "first\r\nsecond\r\n");
  std::error_code error;
  std::filesystem::rename("ACTIVITY.001", "ACTIVITY.OLD", error);
  EXPECT_FALSE(error) << error.message();
  std::filesystem::remove("ACTIVITY.OLD", error);
  EXPECT_FALSE(error) << error.message();
  system.Close(log);
  // Looked at only after the close, since Windows may keep a deleted file's name until its last
  // handle is closed.
  EXPECT_FALSE(FileExists("ACTIVITY.OLD"));
}

TEST(SysFileTest, ALogTheBoardHoldsOpenCanBeRead) {
  ScopedTempDir dir;
  std::ofstream board("ACTIVITY.002", std::ios::binary);
  // Without the flush the 8 bytes could still sit in the stream's buffer, and the length would
  // come out short.
  board << "caller\r\n" << std::flush;
  SystemFiles system;
  OpenFile log = system.Open("ACTIVITY.002", OpenMode::kRead, "");
  EXPECT_EQ(system.Length(log), 8);
  EXPECT_EQ(ReadAll(system, log), "caller\r\n");
  system.Close(log);
}

// A read-only file is read; opening it for writing is refused outright.
TEST(SysFileTest, AReadOnlyFileIsReadAndNotWritten) {
  ScopedTempDir dir;
  WriteFile("DAYSCAN.RIP", "template");
  MakeReadOnly("DAYSCAN.RIP");
  auto open_read_only = [](std::string& report) {
    SystemFiles system;
    OpenFile file = system.Open("DAYSCAN.RIP", OpenMode::kRead, "");
    report =
        ReadAll(system, file) + " " +
        std::to_string(FailureCodeOf([&] { system.Open("DAYSCAN.RIP", OpenMode::kWrite, ""); }));
    system.Close(file);
    return 0;
  };
  const std::string expected = "template " + std::to_string(kAccessRefused);
  // Appending nothing leaves the template as it was, so this only probes whether the read-only
  // mark binds this user; root, for one, passes it.
  if (!std::ofstream("DAYSCAN.RIP", std::ios::binary | std::ios::app).good()) {
    std::string report;
    open_read_only(report);
    EXPECT_EQ(report, expected);
  } else if (CanRunInChild({.unprivileged = true})) {
    ChildResult child = RunInChild({.unprivileged = true}, open_read_only);
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.report, expected);
  } else {
    GTEST_SKIP()
        << "this user may write to read-only files here, and cannot become one who may not";
  }
  EXPECT_EQ(ReadFile("DAYSCAN.RIP"), "template");
}

TEST(SysFileTest, NewFileNamesFollowTheBulletinsOwn) {
  EXPECT_EQ(NewFileName("TODAY.BBS"), "TODAY.BB$");
  EXPECT_EQ(NewFileName("TODAY.RIP"), "TODAY.RI$");
  EXPECT_EQ(NewFileName("today.txt"), "today.tx$");
  EXPECT_EQ(NewFileName("A.B"), "A.$");
  // With no extension, or only a bare dot, there is no last letter to swap for the dollar sign, so
  // a whole extension is added.
  EXPECT_EQ(NewFileName("NOEXT"), "NOEXT.$$$");
  EXPECT_EQ(NewFileName("DOT."), "DOT.$$$");
}

TEST(SysFileTest, DeletingAMissingFileFails) {
  ScopedTempDir dir;
  SystemFiles system;
  EXPECT_EQ(FailureCodeOf([&] { system.Remove("GONE.LOG", ""); }), kFileNotFound);
  EXPECT_EQ(FailureCodeOf([&] { system.Remove("NODIR\\GONE.LOG", ""); }), kPathNotFound);
}

}  // namespace
}  // namespace dayscan
