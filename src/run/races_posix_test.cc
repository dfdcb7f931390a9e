// Another user who may write the board's directories races the program:
// swaps a log's name between a file and a dangling link, or puts a link of
// their own at the bulletin's name while runs go on. However the race
// falls, nothing is created in the root-only directory, nothing of it is
// written, and nothing of it reaches a bulletin.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/console/console.h"
#include "run/run.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

namespace fs = std::filesystem;

constexpr char kSecret[] = "root only\r\n";

// A root-only directory standing in for /etc, beside the board.
void WriteBoardBesideASecret() {
  MakeDirectory("etc");
  WriteFile("etc/secret", kSecret);
  fs::permissions("etc", fs::perms::owner_all);
  WriteFile("Dayscan.Dat", NumberedColourCodes());
  WriteFile("DAYSCAN.CFG", SettingsFile("LOGS", "2"));
  MakeDirectory("LOGS");
  WriteFile("LOGS/ACTIVITY.001",
            "----------------------------------------\r\n"
            "14:05 ANN [1] - TOWN at 2400 on 06/14/94 14:05:00\r\n"
            "14:09 Logged: 4 min, was on\r\n");
  WriteFile("DAYSCAN.RIP", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n");
}

// A symbolic link at `at` to `to`, owned by the other user.
bool PutOthersLink(const char* to, const char* at) {
  const std::string made = std::string(at) + ".new";
  return symlink(to, made.c_str()) == 0 && lchown(made.c_str(), 65534, 65534) == 0 &&
         rename(made.c_str(), at) == 0;
}

// Runs the program `runs` times for `tail` while the names `one` and
// `other` trade places over and over; how many times they did.
long RunWhileSwapping(const char* one, const char* other, const std::string& tail, int runs) {
  std::atomic<bool> running = true;
  long swaps = 0;
  std::thread racer([&] {
    while (running) {
      if (renameat2(AT_FDCWD, one, AT_FDCWD, other, RENAME_EXCHANGE) == 0)
        ++swaps;
    }
  });
  for (int run = 0; run < runs; ++run) {
    Console console;
    RunInProcess(console, tail);
  }
  running = false;
  racer.join();
  return swaps;
}

TEST(RacesTest, ALogSwappedWithADanglingLinkCreatesNothing) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root, as the runs it stands for";
  ScopedTempDir dir;
  WriteBoardBesideASecret();
  WriteFile("LOGS/ACTIVITY.002", "");
  ASSERT_TRUE(PutOthersLink("../etc/created", "LOGS/swap"));
  const long swaps = RunWhileSwapping("LOGS/ACTIVITY.002", "LOGS/swap", "today", 300);
  EXPECT_GT(swaps, 0);
  fs::permissions("etc", fs::perms::all);
  EXPECT_FALSE(FileExists("etc/created")) << swaps << " swaps";
  EXPECT_EQ(ReadFile("etc/secret"), kSecret);
}

// A directory on the way to the bulletin and another user's link to a
// root-only directory trade places: whichever the run meets at each step
// is judged there, so no run reaches the root-only directory through a
// name it took for a directory.
TEST(RacesTest, ALinkSwappedIntoTheBulletinsPathIsNeverFollowed) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root, as the runs it stands for";
  ScopedTempDir dir;
  WriteBoardBesideASecret();
  fs::permissions("etc", fs::perms::all);
  MakeDirectory("etc/dir");
  fs::permissions("etc", fs::perms::owner_all);
  MakeDirectory("DISPLAY");
  ASSERT_TRUE(PutOthersLink("etc/dir", "swap"));
  EXPECT_GT(RunWhileSwapping("DISPLAY", "swap", "DISPLAY\\TODAY", 200), 0);
  fs::permissions("etc", fs::perms::all);
  EXPECT_TRUE(fs::is_empty("etc/dir"));
}

TEST(RacesTest, ALinkPutAtTheBulletinsNameNeverReachesTheSecret) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root, as the runs it stands for";
  ScopedTempDir dir;
  WriteBoardBesideASecret();
  std::atomic<bool> running = true;
  long links = 0;
  // The link comes and goes, so that runs meet it at every step: at the
  // lookup, at the check of the old file, at the rename.
  std::thread racer([&] {
    while (running) {
      if (PutOthersLink(links % 2 ? "etc/secret" : "etc/made", "TODAY.BBS"))
        ++links;
      fs::remove("TODAY.BBS.new");
      std::this_thread::sleep_for(std::chrono::microseconds(100 + links % 7 * 50));
      if (fs::is_symlink("TODAY.BBS"))
        fs::remove("TODAY.BBS");
      std::this_thread::sleep_for(std::chrono::microseconds(100 + links % 5 * 50));
    }
  });
  int refused = 0;
  for (int run = 0; run < 300; ++run) {
    Console console;
    if (RunInProcess(console, "today") != 0)
      ++refused;
    const std::string rip = ReadFile("TODAY.RIP");
    ASSERT_EQ(rip.find("root only"), std::string::npos) << "run " << run;
  }
  running = false;
  racer.join();
  EXPECT_GT(links, 0);
  std::printf("[ races ] %ld links put, %d of 300 runs refused\n", links, refused);
  fs::permissions("etc", fs::perms::all);
  EXPECT_EQ(ReadFile("etc/secret"), kSecret);
  EXPECT_FALSE(FileExists("etc/made"));
  EXPECT_FALSE(FileExists("etc/secre$"));
  EXPECT_FALSE(FileExists("etc/made$"));
}

}  // namespace
}  // namespace dayscan
