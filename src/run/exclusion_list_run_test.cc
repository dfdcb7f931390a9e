// The exclusion list through whole runs: a board with a list writes, byte
// for byte, the bulletin of the same board whose logs lack the records of
// the callers it names.

#include "scan/exclusion_list.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/system/date.h"
#include "run/run.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

constexpr char kSeparator[] =
    "----------------------------------------------------------------------\r\n";

struct BoardRecord {
  int node;
  const char* name;  // as the list names it
  std::string text;  // the record, its separator line first
};

// Callers of several kinds: one calling twice, a new user whose record
// raises the new users' count, a local logon, a caller of yesterday of the
// same name, and speeds with counters of their own.
std::vector<BoardRecord> Records() {
  return {
      {1, "NIGHT OWL",
       std::string(kSeparator) +
           "08:15 NIGHT OWL [2] - SPRINGFIELD, IL at 14400 on 06/13/94 08:15:09\r\n"
           "08:38 Logged: 23 min, was online 23 min\r\n"},
      {1, "NIGHT OWL",
       std::string(kSeparator) +
           "08:15 NIGHT OWL [2] - SPRINGFIELD, IL at 14400 on 06/14/94 08:15:09\r\n"
           "08:17 ONELINER: Good morning all\r\n"
           "08:20 Message left in conference 0\r\n"
           "08:31 GAMES.ZIP downloaded\r\n"
           "08:38 Logged: 23 min, was online 23 min\r\n"},
      {1, "SYSOP",
       std::string(kSeparator) + "09:00 SYSOP [1] - HOME on local 06/14/94 09:00:00\r\n"
                                 "09:05 NEWS.TXT uploaded\r\n"
                                 "09:10 Logged: 10 min, was online 10 min\r\n"},
      {2, "FIRST CALLER",
       std::string(kSeparator) +
           "09:02 FIRST CALLER [9] - RIVERSIDE, CA at 2400 on 06/14/94 09:02:31\r\n"
           "09:03 New user added to the user base\r\n"
           "09:07 Logged: 5 min, was online 5 min\r\n"},
      {2, "NIGHT OWL",
       std::string(kSeparator) +
           "21:15 NIGHT OWL [2] - SPRINGFIELD, IL at 9600 on 06/14/94 21:15:09\r\n"
           "21:16 Time limit EXCEEDED\r\n"
           "21:38 Logged: 41 min, was online 41 min\r\n"},
  };
}

// The board, with the records of the callers named in `left_out` missing
// from its logs.
void WriteBoard(const std::set<std::string>& left_out) {
  WriteFile("Dayscan.Dat", NumberedColourCodes());
  WriteFile("DAYSCAN.CFG", SettingsFile("LOGS", "2"));
  MakeDirectory("LOGS");
  std::string logs[2];
  for (const BoardRecord& record : Records()) {
    if (left_out.count(record.name) == 0)
      logs[record.node - 1] += record.text;
  }
  WriteFile("LOGS/ACTIVITY.001", logs[0]);
  WriteFile("LOGS/ACTIVITY.002", logs[1]);
}

struct ListRun {
  int status;
  std::string bulletin;
  std::string summary;
};

ListRun RunBoard(const std::set<std::string>& left_out, const char* exclusion_list) {
  ScopedTempDir dir;
  WriteBoard(left_out);
  if (exclusion_list != nullptr)
    WriteFile(kExclusionFile, exclusion_list);
  Console console;
  ListRun run;
  run.status = RunDayscan(
      console,
      [] {
        return Date{6, 14, 1994};
      },
      "today", nullptr, &run.summary);
  run.bulletin = ReadFile("TODAY.BBS");
  return run;
}

TEST(ExclusionList, TheBulletinOfTheBoardWithoutTheListedCallers) {
  struct Case {
    const char* what;
    const char* list;
    std::set<std::string> left_out;
    int excluded;  // records of today that the list left out
  } cases[] = {
      {"one name", "NIGHT OWL\r\n", {"NIGHT OWL"}, 2},
      {"small letters", "night Owl\r\n", {"NIGHT OWL"}, 2},
      {"blanks at either end", "   NIGHT OWL   \r\n", {"NIGHT OWL"}, 2},
      {"no line end, LF line ends", "first caller\nnight owl", {"NIGHT OWL", "FIRST CALLER"}, 3},
      {"a byte-order mark", "\xEF\xBB\xBFNIGHT OWL\r\n", {"NIGHT OWL"}, 2},
      {"comments and empty lines",
       "; the sysop's own calls\r\n\r\n;NIGHT OWL\r\n   \r\nFIRST CALLER\r\n",
       {"FIRST CALLER"},
       1},
      {"a comment only after blanks is a name", "  ; FIRST CALLER\r\n", {}, 0},
      {"byte 26 ends the list",
       "FIRST CALLER\r\n\x1A"
       "NIGHT OWL\r\n",
       {"FIRST CALLER"},
       1},
      {"a blank inside the name counts", "NIGHT  OWL\r\nNIGHTOWL\r\n", {}, 0},
      {"every caller of today", "NIGHT OWL\r\nFIRST CALLER\r\n", {"NIGHT OWL", "FIRST CALLER"}, 3},
      {"nobody of today", "NOBODY\r\nSOMEBODY ELSE\r\n", {}, 0},
      {"a name twice", "NIGHT OWL\r\nnight owl\r\n", {"NIGHT OWL"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ListRun expected = RunBoard(c.left_out, nullptr);
    const ListRun listed = RunBoard({}, c.list);
    ASSERT_EQ(listed.status, 0) << listed.summary;
    EXPECT_EQ(listed.bulletin, expected.bulletin);
    EXPECT_NE(listed.summary.find(", " + std::to_string(c.excluded) +
                                  (c.excluded == 1 ? " caller" : " callers") + " by DAYSCAN.EXC;"),
              std::string::npos)
        << listed.summary;
  }
  // Without a list nothing is said of one, and an empty list is none.
  for (const char* none : {static_cast<const char*>(nullptr), ""}) {
    const ListRun run = RunBoard({}, none);
    EXPECT_EQ(run.summary.find("DAYSCAN.EXC"), std::string::npos) << run.summary;
  }
}

// The sysop's own local logon is left out by the settings as before, and by
// the list when the settings let local logons in.
TEST(ExclusionList, ALocalLogonLeftOutOnceWhicheverLeavesItOut) {
  struct Case {
    const char* include_local;
    const char* list;
    int excluded;
  } cases[] = {
      {"NO", "SYSOP\r\n", 0},
      {"YES", "SYSOP\r\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.include_local);
    ScopedTempDir dir;
    WriteBoard({"SYSOP"});
    WriteFile("DAYSCAN.CFG", SettingsFile("LOGS", "2", c.include_local));
    Console console;
    ASSERT_EQ(RunInProcess(console, "today"), 0);
    const std::string expected = ReadFile("TODAY.BBS");
    WriteBoard({});
    WriteFile("DAYSCAN.CFG", SettingsFile("LOGS", "2", c.include_local));
    WriteFile(kExclusionFile, c.list);
    std::string summary;
    ASSERT_EQ(RunDayscan(
                  console,
                  [] {
                    return Date{6, 14, 1994};
                  },
                  "today", nullptr, &summary),
              0);
    EXPECT_EQ(ReadFile("TODAY.BBS"), expected);
    EXPECT_NE(summary.find(std::to_string(c.excluded) + " caller"), std::string::npos) << summary;
  }
}

// A list that cannot be read as a file is no list to pass over: the run
// ends on the failure screen and the old bulletin stays.
TEST(ExclusionList, AListThatIsNoFileEndsTheRun) {
  ScopedTempDir dir;
  WriteBoard({});
  MakeDirectory(kExclusionFile);
  WriteFile("TODAY.BBS", "yesterday\r\n");
  Console console;
  EXPECT_EQ(RunInProcess(console, "today"), 1);
  EXPECT_EQ(ReadFile("TODAY.BBS"), "yesterday\r\n");
}

TEST(ComparedName, BlanksAtTheEndsAndSmallLetters) {
  EXPECT_EQ(ComparedName("  Night Owl "), "NIGHT OWL");
  EXPECT_EQ(ComparedName("night  owl"), "NIGHT  OWL");
  EXPECT_EQ(ComparedName("\tnight\x81"), "\tNIGHT\x81");
  EXPECT_EQ(ComparedName("   "), "");
}

}  // namespace
}  // namespace dayscan
