#include "platform/files/path_walk.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/support/failure.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOther = 4242;

void PutLink(const std::string& to, const std::string& at, uid_t owner) {
  fs::create_symlink(to, at);
  ASSERT_EQ(lchown(at.c_str(), owner, owner), 0);
}

// What a walk reached, "<directory>|<name>", or the failure it raised,
// "failure <code>: <what>".
std::string Walked(const std::string& path, LastLink last) {
  try {
    WalkedName walked = WalkPath(path, last, kBadFileMode);
    std::string reached = walked.directory_path + "|" + walked.name +
                          (walked.through_link ? " (through a link)" : "");
    close(walked.directory);
    return reached;
  } catch (const Failure& failure) {
    return "failure " + std::to_string(failure.code) + ": " + failure.what;
  }
}

// Each directory is reached one name at a time: a link of this user's or
// root's is followed wherever it stands, another user's nowhere; one at the
// last name is kept or followed as asked.
TEST(PathWalkTest, FollowsOnlyTrustedLinks) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root, to give links to another user";
  ScopedTempDir dir;
  MakeDirectory("board/logs");
  WriteFile("board/logs/file", "");
  PutLink("board", "own", 0);
  PutLink("board", "others", kOther);
  PutLink("logs/file", "board/own-file", 0);
  PutLink("logs/file", "board/others-file", kOther);
  PutLink(dir.path + "/board/logs", "absolute", 0);
  PutLink("loop", "loop", 0);
  const std::string untrusted = ": a symbolic link owned by user 4242, neither this user nor root";
  struct Case {
    const char* path;
    LastLink last;
    std::string walked;
  } cases[] = {
      {"board/logs/file", LastLink::kFollowTrusted, "board/logs/|file"},
      {"./board//logs/./file", LastLink::kKept, "board/logs/|file"},
      {"own/logs/file", LastLink::kFollowTrusted, "board/logs/|file"},
      {"absolute/file", LastLink::kKept, dir.path + "/board/logs/|file"},
      {"board/own-file", LastLink::kFollowTrusted, "board/logs/|file (through a link)"},
      {"board/own-file", LastLink::kKept, "board/|own-file"},
      {"board/others-file", LastLink::kKept, "board/|others-file"},
      {"board", LastLink::kKept, "|board"},
      {"board/logs/..", LastLink::kFollowTrusted, "board/logs/|.."},
      {"others/logs/file", LastLink::kKept, "failure 76: others" + untrusted + "; not followed"},
      {"others", LastLink::kFollowTrusted, "failure 54: others" + untrusted + "; not followed"},
      {"board/others-file", LastLink::kFollowTrusted,
       "failure 54: board/others-file" + untrusted + "; not followed"},
      {"missing/file", LastLink::kKept, "failure 76: missing/file: the directory does not exist"},
      {"board/logs/file/x", LastLink::kKept,
       "failure 76: board/logs/file/x: the directory does not exist"},
      {"loop/file", LastLink::kKept, "failure 64: loop: too many symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Walked(c.path, c.last), c.walked);
  }
}

// A path from "/" is walked from there, and the directory reached is the
// one the path names.
TEST(PathWalkTest, AnAbsolutePathStartsAtTheRoot) {
  ScopedTempDir dir;
  MakeDirectory("d");
  WalkedName walked = WalkPath(dir.path + "/d/x", LastLink::kKept);
  struct stat reached;
  struct stat named;
  ASSERT_EQ(fstat(walked.directory, &reached), 0);
  ASSERT_EQ(stat("d", &named), 0);
  EXPECT_EQ(reached.st_ino, named.st_ino);
  EXPECT_EQ(walked.directory_path, dir.path + "/d/");
  EXPECT_EQ(walked.name, "x");
  close(walked.directory);
}

}  // namespace
}  // namespace dayscan
