// A whole bulletin of a small day, compared byte for byte with the file it
// must give (testdata/worked_example.bbs; worked_example_no_calls.bbs for a
// day without callers). The two files serve a run of the whole program too:
// colour codes, header file and date below, logs giving the same callers.

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "bulletin/box_characters.h"
#include "bulletin/bulletin_end.h"
#include "bulletin/bulletin_heading.h"
#include "bulletin/bulletin_test_util.h"
#include "bulletin/caller_line.h"
#include "state/records.h"
#include "state/run_state.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

std::string Expected(const char* name) {
  std::string path = std::string(DAYSCAN_SOURCE_DIR) + "/src/bulletin/testdata/" + name;
  EXPECT_TRUE(FileExists(path)) << path;
  return ReadFile(path);
}

ColourCodeTable ExampleColourCodes() {
  return ColourCodeTable{{"@0B@", "@09@", "@0F@", "@0E@", "@0A@", "@0B@", "@0C@", "@0D@", "@07@",
                          "@0F@", "@0E@", "@07@", "@0B@", "@09@", "@0F@", "@0E@", "@0F@", "@0C@"}};
}

struct Listed {
  float node;
  CallerEntry caller;
};

CallerEntry Caller(const char* time, const char* name, std::string city, const char* speed,
                   float minutes, float messages, float uploads, float downloads,
                   std::string flags) {
  CallerEntry caller;
  caller.CallTime = time;
  caller.CallerName = name;
  caller.City = std::move(city);
  caller.ConnectSpeed = speed;
  caller.MinutesOn = minutes;
  caller.MessagesLeft = messages;
  caller.Uploads = uploads;
  caller.Downloads = downloads;
  caller.FlagLetters = std::move(flags);
  return caller;
}

// Writes the bulletin as a run does, from its heading to its closing.
std::string Bulletin(BulletinRun& test, const std::vector<Listed>& listed) {
  RunState& run = test.run;
  run.colour_codes = ExampleColourCodes();
  WriteFile(kHeaderFile, "Welcome to the example board\r\n");
  WriteBulletinHeading(run);
  for (const Listed& entry : listed) {
    run.NodeCounter = entry.node;
    run.caller = entry.caller;
    WriteCallerLine(run);
  }
  WriteNoCallsLine(run);
  SplitMinutes(run);
  WriteBulletinEnd(run);
  return ClosedBulletin(run);
}

TEST(WorkedExample, ThreeCallers) {
  ScopedTempDir dir;
  BulletinRun test;
  CallerEntry long_name =
      Caller("10:40", "A VERY LONG CALLER NAME", "@0C@RED@07@ CITY" + std::string(8, ' '), "9600",
             41, 12, 3, 0, "  DF ");
  long_name.CityCodeWidth = 8;
  const std::vector<Listed> listed = {
      {1, Caller("08:15", "NIGHT OWL", "SPRINGFIELD, IL", "14400", 23, 1, 0, 2,
                 std::string(kCheckMark) + "C   ")},
      {1, long_name},
      {2, Caller("09:02", "FIRST CALLER", "RIVERSIDE, CA", "2400", 5, 0, 0, 0, "    N")},
  };
  DayTotals& totals = test.run.totals;
  totals.Calls = 3;
  totals.MinutesUsed = 69;
  totals.MessagesPosted = 13;
  totals.UploadCount = 3;
  totals.DownloadCount = 2;
  totals.NewUsers = 1;
  totals.Calls2400 = 1;
  totals.Calls9600 = 1;
  totals.Calls14400 = 1;
  EXPECT_EQ(Bulletin(test, listed), Expected("worked_example.bbs"));
}

TEST(WorkedExample, NoCallers) {
  ScopedTempDir dir;
  BulletinRun test;
  EXPECT_EQ(Bulletin(test, {}), Expected("worked_example_no_calls.bbs"));
}

}  // namespace
}  // namespace dayscan
