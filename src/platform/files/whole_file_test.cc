/*
 * Checks that a whole file is replaced in one piece, or that a failure gives a reason and leaves
 * nothing behind. Two tests work on real files in a temporary directory, by relative names; the
 * third passes an in-memory file system to the overload that takes one.
 */
#include "platform/files/whole_file.h"

#include <gtest/gtest.h>
#include <vector>

#include <filesystem>

#include "testing/sys_file_memory.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

namespace fs = std::filesystem;

// Written as a bulletin is: a new file beside the old one, renamed in place,
// with the old file's mode; a link stays and its file is replaced.
TEST(WholeFileTest, ReplacesAWholeFileAsTheBulletinsAre) {
  ScopedTempDir dir;
  std::string reason;
  WriteFile("picture.png", "old");
  // The explicit length 7 carries the NUL and "png" into the content; a plain literal would end
  // after "new".
  EXPECT_TRUE(ReplaceWholeFile("picture.png", std::string("new\0png", 7), reason)) << reason;
  EXPECT_EQ(ReadFile("picture.png"), std::string("new\0png", 7));
  MakeDirectory("empty");
  EXPECT_TRUE(ReplaceWholeFile("empty/picture", "", reason)) << reason;
  EXPECT_EQ(ReadFile("empty/picture"), "");

  // The mode is set on the old file, so finding 0640 after the next replacement shows that it was
  // carried over to the new one.
  fs::permissions("picture.png", fs::perms(0640));
  if (fs::status("picture.png").permissions() != fs::perms(0640))
    GTEST_SKIP() << "the file system keeps no permission bits";
  EXPECT_TRUE(ReplaceWholeFile("picture.png", "newer", reason)) << reason;
  EXPECT_EQ(fs::status("picture.png").permissions(), fs::perms(0640));
  std::error_code error;
  fs::create_symlink("picture.png", "link.png", error);
  if (error)
    GTEST_SKIP() << "no symbolic links here: " << error.message();
  EXPECT_TRUE(ReplaceWholeFile("link.png", "newest", reason)) << reason;
  EXPECT_TRUE(fs::is_symlink("link.png"));
  EXPECT_EQ(ReadFile("picture.png"), "newest");
  // The full listing also shows that no temporary file was left beside the replaced ones.
  EXPECT_EQ(DirectoryListing(), (std::vector<std::string>{"./empty", "./empty/picture",
                                                          "./link.png", "./picture.png"}));
}

TEST(WholeFileTest, SaysWhyAFileCannotBeWrittenAndLeavesNothing) {
  ScopedTempDir dir;
  MakeDirectory("folder");
  // One name lies in a directory that does not exist, the other is itself a directory.
  for (const char* name : {"missing/picture", "folder"}) {
    std::string reason;
    EXPECT_FALSE(ReplaceWholeFile(name, "x", reason)) << name;
    EXPECT_FALSE(reason.empty()) << name;
    // The caller adds the name to its message, so the reason must not repeat it.
    EXPECT_EQ(reason.find(name), std::string::npos) << reason;
  }
  EXPECT_EQ(DirectoryListing(), std::vector<std::string>{"./folder"});
}

// Through the same seam as the bulletins: a board in memory takes it too.
TEST(WholeFileTest, GoesThroughTheFileSeam) {
  MemoryFileSystem board;
  PutMemoryFile(board, "disp/picture.png", "old");
  MemoryFiles files(board);
  std::string reason;
  EXPECT_TRUE(ReplaceWholeFile("disp/picture.png", "new", reason, files)) << reason;
  EXPECT_EQ(MemoryFileText(board, "disp/picture.png"), "new");
  EXPECT_EQ(board.nodes.count("disp/picture.pn$"), 0u);
  EXPECT_TRUE(board.handles.empty());
}

}  // namespace
}  // namespace dayscan
