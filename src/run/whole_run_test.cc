// Whole runs on small boards, compared with the bulletin a caller would see.

#include <gtest/gtest.h>
#include <string_view>

#include <memory>
#include <string>

#include "platform/console/console.h"
#include "platform/system/date.h"
#include "run/run.h"
#include "testing/sys_file_memory.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

constexpr char kExampleColourCodes[] =
    "@0B@\r\n@09@\r\n@0F@\r\n@0E@\r\n@0A@\r\n@0B@\r\n@0C@\r\n@0D@\r\n@07@\r\n"
    "@0F@\r\n@0E@\r\n@07@\r\n@0B@\r\n@09@\r\n@0F@\r\n@0E@\r\n@0F@\r\n@0C@\r\n";

// Node 1: two callers of the day between records of other days.
constexpr char kNode1Log[] =
    "----------------------------------------------------------------------\r\n"
    "22:10 NIGHT OWL [2] - SPRINGFIELD, IL at 14400 on 06/13/94 22:10:09\r\n"
    "22:15 Message left in conference 0\r\n"
    "22:40 Logged: 30 min, was online 30 min\r\n"
    "----------------------------------------------------------------------\r\n"
    "08:15 NIGHT OWL [2] - SPRINGFIELD, IL at 14400 on 06/14/94 08:15:09\r\n"
    "08:17 ONELINER: Good morning all\r\n"
    "08:20 Message left in conference 0\r\n"
    "08:31 GAMES.ZIP downloaded\r\n"
    "08:32 NEWS.TXT downloaded\r\n"
    "08:37 CARRIER lost\r\n"
    "08:38 Logged: 23 min, was online 23 min\r\n"
    "----------------------------------------------------------------------\r\n"
    "10:40 A VERY LONG CALLER NAME [5] - @0C@RED@07@ CITY at 9600 on 06/14/94 10:40:44\r\n"
    "10:41 DOOR #: 3 opened\r\n"
    "10:50 Message left in conference 1\r\n"
    "10:51 Message left in conference 1\r\n"
    "10:52 Message left in conference 1\r\n"
    "10:53 Message left in conference 1\r\n"
    "10:54 Message left in conference 1\r\n"
    "10:55 Message left in conference 1\r\n"
    "10:56 Message left in conference 1\r\n"
    "10:57 Message left in conference 1\r\n"
    "10:58 Message left in conference 1\r\n"
    "10:59 Message left in conference 1\r\n"
    "11:00 Message left in conference 1\r\n"
    "11:01 Message left in conference 1\r\n"
    "11:05 FILE1.ZIP uploaded\r\n"
    "11:06 FILE2.ZIP uploaded\r\n"
    "11:07 FILE3.ZIP uploaded\r\n"
    "11:15 Time limit EXCEEDED\r\n"
    "11:21 Logged: 41 min, was online 41 min\r\n";

// Node 2: a new user.
constexpr char kNode2Log[] =
    "----------------------------------------------------------------------\r\n"
    "09:02 FIRST CALLER [9] - RIVERSIDE, CA at 2400 on 06/14/94 09:02:31\r\n"
    "09:03 New user added to the user base\r\n"
    "09:07 Logged: 5 min, was online 5 min\r\n";

void WriteExampleBoard(std::string_view node1, std::string_view node2) {
  WriteFile("Dayscan.Dat", kExampleColourCodes);
  WriteFile("DAYSCAN.CFG", SettingsFile("LOGS\\", "2"));
  WriteFile("DAYSCAN.HDR", "Welcome to the example board\r\n");
  MakeDirectory("LOGS");
  WriteFile("LOGS/ACTIVITY.001", node1);
  WriteFile("LOGS/ACTIVITY.002", node2);
}

std::string Expected(const char* name) {
  return ReadFile(std::string(DAYSCAN_SOURCE_DIR) + "/src/bulletin/testdata/" + name);
}

TEST(WholeRunTest, WorkedExampleByteForByte) {
  ScopedTempDir dir;
  WriteExampleBoard(kNode1Log, kNode2Log);
  Console console;
  ASSERT_EQ(RunInProcess(console, "today"), 0);
  EXPECT_EQ(ReadFile("TODAY.BBS"), Expected("worked_example.bbs"));
  EXPECT_EQ(RowText(console, 8).substr(7, 20), "FIRST CALLER        ");
  EXPECT_EQ(RowText(console, 8).substr(31, 12), "ACTIVITY.002");
}

// The fuzz targets run on a board in memory: the same run there writes the
// same bulletin, deletes the same empty log and leaves the disk alone.
TEST(WholeRunTest, WorkedExampleOnABoardInMemory) {
  ScopedTempDir dir;
  MemoryFileSystem board;
  PutMemoryFile(board, "Dayscan.Dat", kExampleColourCodes);
  PutMemoryFile(board, "DAYSCAN.CFG", SettingsFile("LOGS\\", "3"));
  PutMemoryFile(board, "DAYSCAN.HDR", "Welcome to the example board\r\n");
  PutMemoryFile(board, "LOGS/ACTIVITY.001", kNode1Log);
  PutMemoryFile(board, "LOGS/ACTIVITY.002", kNode2Log);
  PutMemoryFile(board, "LOGS/ACTIVITY.003", "");
  Console console;
  ASSERT_EQ(RunDayscan(
                console,
                [] {
                  return Date{6, 14, 1994};
                },
                "today", std::make_shared<MemoryFiles>(board)),
            0);
  EXPECT_EQ(MemoryFileText(board, "TODAY.BBS"), Expected("worked_example.bbs"));
  EXPECT_EQ(board.nodes.count("LOGS/ACTIVITY.003"), 1u);  // empty, left for the board
  EXPECT_EQ(board.nodes.count("TODAY.BB$"), 0u);
  EXPECT_TRUE(board.locked.empty());
  EXPECT_TRUE(board.handles.empty());
  EXPECT_TRUE(DirectoryListing().empty());
}

TEST(WholeRunTest, NoCallerVariant) {
  ScopedTempDir dir;
  WriteExampleBoard("no records here\r\n", "");
  Console console;
  ASSERT_EQ(RunInProcess(console, "today"), 0);
  EXPECT_EQ(ReadFile("TODAY.BBS"), Expected("worked_example_no_calls.bbs"));
  EXPECT_EQ(ReadFile("LOGS/ACTIVITY.002"), "");
}

// The time piece of the totals box for a day of whole hours and for a day
// with no time on line at all.
TEST(WholeRunTest, WholeHoursAndNoTimeInTheTotalsBox) {
  struct Case {
    const char* minutes;  // of each of two callers
    const char* shown;
  } cases[] = {
      {"60", "Time Used:@0F@ 2h 0m   @09@"},
      {"0", "Time Used:@0F@   n/a   @09@"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutes);
    ScopedTempDir dir;
    std::string record =
        "----------------------------------------------------------------------\r\n"
        "09:02 FIRST CALLER [9] - RIVERSIDE, CA at 2400 on 06/14/94 09:02:31\r\n"
        "09:07 Logged: " +
        std::string(c.minutes) + " min, was online\r\n";
    WriteExampleBoard(record, record);
    Console console;
    ASSERT_EQ(RunInProcess(console, "today"), 0);
    std::string bulletin = ReadFile("TODAY.BBS");
    EXPECT_NE(bulletin.find(c.shown), std::string::npos) << bulletin;
  }
}

// Found by fuzzing: minutes on line beyond 32767 hours in all cannot be
// split, in the first attempt at finishing nor in the second; the run ends
// with a report and the old bulletin kept.
TEST(WholeRunTest, MinutesBeyondTheHoursCounterEndWithAReport) {
  ScopedTempDir dir;
  WriteFile("TODAY.BBS", "yesterday's bulletin\r\n");
  WriteExampleBoard(
      "----------------------------------------------------------------------\r\n"
      "09:02 FIRST CALLER [9] - RIVERSIDE, CA at 2400 on 06/14/94 09:02:31\r\n"
      "09:07 Logged: 1044444444444444444 min, was online\r\n",
      "");
  Console console;
  EXPECT_EQ(RunInProcess(console, "today"), 1);
  EXPECT_EQ(RowText(console, 12).substr(0, 28), "DAYSCAN: overflow (error 6):");
  EXPECT_NE(console.whole_rows[11].find("; the old bulletins are kept"), std::string::npos)
      << console.whole_rows[11];
  EXPECT_EQ(ReadFile("TODAY.BBS"), "yesterday's bulletin\r\n");
  EXPECT_FALSE(FileExists("TODAY.BB$"));
}

}  // namespace
}  // namespace dayscan
