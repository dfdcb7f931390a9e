#include "platform/files/directory_listing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "testing/test_util.h"

namespace dayscan {
namespace {

std::string Found(const std::string& directory, const std::string& name,
                  DirectoryListings* listings = nullptr) {
  std::string found;
  return FindInListing(directory, name, &found, listings) ? found : "(none)";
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

// A run's listings take a directory as the run first listed it for a shape
// of name (digits stand for any digits): a log made after it is not seen by
// that run, while another run sees it; a name of a shape not asked before
// lists the directory again. The first spelling listed is the one found.
TEST(DirectoryListing, ARunListsADirectoryOnceForTheNamesItAsksFor) {
  ScopedTempDir dir;
  MakeDirectory("logs");
  WriteFile("logs/activity.001", "");
  WriteFile("logs/" + std::string(38, 'x'), "");
  std::shared_ptr<DirectoryListings> run = MakeDirectoryListings();
  EXPECT_EQ(Found("logs/", "ACTIVITY.001", run.get()), "activity.001");
  WriteFile("logs/activity.002", "");
  WriteFile("logs/activity.1000", "");
  WriteFile("logs/dayscan.hdr", "");
  EXPECT_EQ(Found("logs/", "ACTIVITY.002", run.get()), "(none)");
  EXPECT_EQ(Found("logs/", "ACTIVITY.1000", run.get()), "(none)");
  EXPECT_EQ(Found("logs/", "DAYSCAN.HDR", run.get()), "dayscan.hdr");
  EXPECT_EQ(Found("logs/", std::string(38, 'X'), run.get()), std::string(38, 'x'));
  std::shared_ptr<DirectoryListings> next_run = MakeDirectoryListings();
  EXPECT_EQ(Found("logs/", "ACTIVITY.002", next_run.get()), "activity.002");
  EXPECT_EQ(Found("logs/", "ACTIVITY.1000", next_run.get()), "activity.1000");
  EXPECT_EQ(Found("", "LOGS", next_run.get()), "logs");
  EXPECT_EQ(Found("missing/", "ACTIVITY.001", next_run.get()), "(none)");
}

// More names of one shape than a run keeps: each lookup then lists for
// itself, and still finds what is there.
TEST(DirectoryListing, TooManyNamesOfAShapeAreStillFound) {
  ScopedTempDir dir;
  MakeDirectory("logs");
  for (int n = 0; n < 20000; ++n)
    WriteFile("logs/activity." + std::to_string(n), "");
  std::shared_ptr<DirectoryListings> run = MakeDirectoryListings();
  EXPECT_EQ(Found("logs/", "ACTIVITY.19999", run.get()), "activity.19999");
  EXPECT_EQ(Found("logs/", "ACTIVITY.7", run.get()), "activity.7");
  EXPECT_EQ(Found("logs/", "ACTIVITY.20000", run.get()), "(none)");
}

}  // namespace
}  // namespace dayscan
