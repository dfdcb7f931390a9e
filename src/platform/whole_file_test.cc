/*
 * Checks, in a temporary directory, that whole files survive reading and replacing byte for byte,
 * and that failures give a reason.
 */
#include "platform/whole_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_util.h"

namespace dayscan {
namespace {

TEST(WholeFileTest, ReadsAndReplacesWholeFiles) {
  ScopedTempDir dir;
  // The length of 10 is needed because the literal holds a NUL. Text-mode reading on Windows would
  // alter the CR LF and stop at the 0x1A.
  std::string bytes("one\r\n\0two\x1a", 10);
  std::string content;
  std::string reason;
  WriteFile("bulletin", bytes);
  EXPECT_TRUE(ReadWholeFile("bulletin", content, reason));
  EXPECT_EQ(content, bytes);

  EXPECT_TRUE(ReplaceWholeFile("bulletin", "new", reason));
  EXPECT_EQ(ReadFile("bulletin"), "new");
  MakeDirectory("empty");
  EXPECT_TRUE(ReplaceWholeFile("empty/picture", "", reason));
  EXPECT_EQ(ReadFile("empty/picture"), "");
}

TEST(WholeFileTest, SaysWhyAFileCannotBeReadOrWritten) {
  ScopedTempDir dir;
  MakeDirectory("folder");
  std::string content;
  // The last case gets furthest: the temporary file can be made beside `folder`, and only putting
  // it in the directory's place fails.
  struct Case {
    const char* name;
    bool write;
  } cases[] = {{"missing", false}, {"folder", false}, {"missing/picture", true}, {"folder", true}};
  for (const Case& c : cases) {
    std::string reason;
    bool done = c.write ? ReplaceWholeFile(c.name, "x", reason)
                        : ReadWholeFile(c.name, content, reason);
    EXPECT_FALSE(done) << c.name;
    EXPECT_FALSE(reason.empty()) << c.name;
  }
  // A failed replacement leaves nothing behind.
  EXPECT_TRUE(FileExists("folder"));
  std::string reason;
  EXPECT_FALSE(ReplaceWholeFile("folder", "x", reason));
  int entries = 0;
  // Counts whatever stands beside `folder`, such as a leftover temporary file.
  for (auto& entry : std::filesystem::directory_iterator(dir.path))
    entries += entry.path().filename() != "folder";
  EXPECT_EQ(entries, 0);
}

}  // namespace
}  // namespace dayscan
