/*
 * Exercises opening, reading, measuring, probing and deleting through the Sys calls, on real files
 * in a temporary directory made afresh by each test. Standard streams play the board, which holds,
 * extends, renames or deletes a log while the program has it open. Failures are compared by code,
 * so a missing file, a missing directory and refused access stay distinct.
 */
#include "platform/sys_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/failure.h"
#include "test_util.h"

namespace dayscan {
namespace {

// Reads on from the handle's position until SysRead returns 0 at the end of the file. The 15 bytes
// of the first test's log fit one chunk, and a second call ends the loop.
std::string ReadAll(FileHandle handle) {
  std::string text;
  char chunk[64];
  while (std::size_t got = SysRead(handle, chunk, sizeof chunk, "test"))
    text.append(chunk, got);
  return text;
}

// The board goes on writing its logs, and may rename or delete them, while
// the program has one open.
TEST(SysFileTest, AnOpenLogStaysOpenToTheBoard) {
  ScopedTempDir dir;
  WriteFile("ACTIVITY.001", "first\r\n");
  FileHandle log = SysOpen("ACTIVITY.001", OpenMode::kRead);
  {
    std::ofstream board("ACTIVITY.001", std::ios::binary | std::ios::app);
    board << "second\r\n";
    EXPECT_TRUE(board.good());
  }
  // The handle is older than the append, so the second line shows that reading follows the file's
  // growth.
  EXPECT_EQ(ReadAll(log), "first\r\nsecond\r\n");
  std::error_code error;
  std::filesystem::rename("ACTIVITY.001", "ACTIVITY.OLD", error);
  EXPECT_FALSE(error) << error.message();
  std::filesystem::remove("ACTIVITY.OLD", error);
  EXPECT_FALSE(error) << error.message();
  SysClose(log, "log");
  // Checked after the close, because Windows may keep a deleted file's name until its last handle
  // is closed.
  EXPECT_FALSE(FileExists("ACTIVITY.OLD"));
}

TEST(SysFileTest, ALogTheBoardHoldsOpenCanBeProbedAndRead) {
  ScopedTempDir dir;
  std::ofstream board("ACTIVITY.002", std::ios::binary);
  // Unflushed, the 8 bytes could still sit in the stream's buffer and the probe would measure 0.
  board << "caller\r\n" << std::flush;
  FileHandle probe = SysOpen("ACTIVITY.002", OpenMode::kBinary);
  EXPECT_EQ(SysLength(probe, "probe"), 8);
  SysClose(probe, "probe");
  FileHandle log = SysOpen("ACTIVITY.002", OpenMode::kRead);
  EXPECT_EQ(ReadAll(log), "caller\r\n");
  SysClose(log, "log");
}

// What binary access and opening for writing make of a read-only file: the
// length and text read, then the failure code of the opening for writing.
std::string OpenReadOnlyFile(const std::string& name) {
  FileHandle file = SysOpen(name, OpenMode::kBinary);
  std::string seen = std::to_string(SysLength(file, name)) + " " + ReadAll(file);
  SysClose(file, name);
  return seen + " " + std::to_string(FailureCodeOf([&] { SysOpen(name, OpenMode::kWrite); }));
}

// Binary access settles for reading when writing is refused; opening for
// writing is refused outright.
TEST(SysFileTest, AReadOnlyFileIsOpenedForBinaryAccessToRead) {
  ScopedTempDir dir;
  WriteFile("DAYSCAN.RIP", "template");
  MakeReadOnly("DAYSCAN.RIP");
  const std::string expected = "8 template " + std::to_string(kAccessRefused);
  // Some users, such as root, may write regardless of the file's mode. Append mode finds this out
  // without emptying the file.
  if (!std::ofstream("DAYSCAN.RIP", std::ios::binary | std::ios::app).good()) {
    EXPECT_EQ(OpenReadOnlyFile("DAYSCAN.RIP"), expected);
  } else if (CanRunInChild({.unprivileged = true})) {
    ChildResult child = RunInChild({.unprivileged = true}, [](std::string& report) {
      report = OpenReadOnlyFile("DAYSCAN.RIP");
      return 0;
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.report, expected);
  } else {
    GTEST_SKIP() << "this user may write to read-only files here, and cannot become one who may not";
  }
  // A successful kWrite open empties the file, so the surviving text shows that the refusal
  // changed nothing.
  EXPECT_EQ(ReadFile("DAYSCAN.RIP"), "template");
}

TEST(SysFileTest, ExistenceTellsAMissingDirectoryApart) {
  ScopedTempDir dir;
  MakeDirectory("LOGS");
  WriteFile("LOGS/ACTIVITY.001", "x");
  EXPECT_TRUE(SysExists("LOGS\\ACTIVITY.001"));
  EXPECT_TRUE(SysExists("LOGS/ACTIVITY.001"));
  EXPECT_FALSE(SysExists("LOGS\\ACTIVITY.002"));
  EXPECT_EQ(FailureCodeOf([] { SysExists("NOLOGS\\ACTIVITY.001"); }), kPathNotFound);
}

TEST(SysFileTest, DeletingAMissingFileFails) {
  ScopedTempDir dir;
  EXPECT_EQ(FailureCodeOf([] { SysDelete("GONE.LOG"); }), kFileNotFound);
  EXPECT_EQ(FailureCodeOf([] { SysDelete("NODIR\\GONE.LOG"); }), kPathNotFound);
}

}  // namespace
}  // namespace dayscan
