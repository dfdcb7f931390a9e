#include "platform/files/directory_listing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "testing/test_util.h"

namespace dayscan {
namespace {

std::string Found(const std::string& directory, const std::string& name) {
  std::string found;
  return FindInListing(directory, name, &found) ? found : "(none)";
}

// A listing kept for many lookups still sees every change of the
// directory: names made, removed and renamed after it.
TEST(DirectoryListing, SeesTheDirectoryAsItIsNow) {
  ScopedTempDir dir;
  MakeDirectory("logs");
  WriteFile("logs/activity.001", "");
  WriteFile("logs/Other", "");
  // Long enough for the listing to be kept.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(Found("logs/", "ACTIVITY.001"), "activity.001");
  EXPECT_EQ(Found("logs/", "ACTIVITY.002"), "(none)");
  EXPECT_EQ(Found("logs/", "OTHER"), "Other");
  EXPECT_EQ(Found("", "LOGS"), "logs");

  WriteFile("logs/Activity.002", "");
  EXPECT_EQ(Found("logs/", "ACTIVITY.002"), "Activity.002");
  std::filesystem::remove("logs/activity.001");
  EXPECT_EQ(Found("logs/", "ACTIVITY.001"), "(none)");
  std::filesystem::rename("logs/Other", "logs/oTHER");
  EXPECT_EQ(Found("logs/", "OTHER"), "oTHER");
  EXPECT_EQ(Found("missing/", "ACTIVITY.001"), "(none)");
}

// The same name in another directory of that name, as a run in another
// current directory has it.
TEST(DirectoryListing, AnotherDirectoryOfTheSameName) {
  for (const char* name : {"one.txt", "two.txt"}) {
    ScopedTempDir dir;
    MakeDirectory("logs");
    WriteFile(std::string("logs/") + name, "");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Found("logs/", name), name);
    EXPECT_EQ(Found("logs/", name == std::string("one.txt") ? "two.txt" : "one.txt"), "(none)");
  }
}

}  // namespace
}  // namespace dayscan
