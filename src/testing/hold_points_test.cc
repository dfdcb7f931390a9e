// The test build of the program stops at each hold point asked for, in the
// order the run reaches them, with the files as that step leaves them, and
// still ends as the program does.

#include "testing/hold_points.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/date.h"
#include "testing/test_holds.h"
#include "testing/test_shell.h"
#include "testing/test_terminal.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

constexpr char kOld[] = "yesterday\r\n";

std::string TodayRecord(const std::string& name) {
  return "----------------------------------------\r\n14:05 " + name + " [1] - TOWN at 2400 on " +
         MakeTodayStamp(LocalDate()) + " 14:05:00\r\n14:09 Logged: 4 min, was on\r\n";
}

bool EndsWithPause(const std::string& text) {
  return text.ends_with("@PAUSE@\r\n");
}

constexpr char kNewFile[] = "OUT.BB$";
constexpr char kNewRipFile[] = "OUT.RI$";

struct StepCase {
  const char* step;
  std::function<bool()> files;  // as the run leaves them at the step
};

TEST(HoldPoints, TheTestBuildHoldsAtEachStepInTurn) {
  if (RunCommand("true").status != 0)
    GTEST_SKIP() << "needs a POSIX shell to start the program";
  ScopedTempDir dir;
  WriteBoard("2", {{"ACTIVITY.001", TodayRecord("ANN")}, {"ACTIVITY.002", TodayRecord("BOB")}});
  WriteFile("DAYSCAN.RIP", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n");
  WriteFile("OUT.BBS", kOld);
  // The steps in the order the run takes them: both bulletins written, then
  // put in place as a pair, the text bulletin first.
  const StepCase cases[] = {
      {"pause-1", [] { return !FileExists(kNewFile); }},
      {"new-file-OUT.BBS", [] { return FileExists(kNewFile) && ReadFile("OUT.BBS") == kOld; }},
      {"open-ACTIVITY.002", [] { return FileExists(kNewFile) && ReadFile("OUT.BBS") == kOld; }},
      {"pause-3", [] { return ReadFile("OUT.BBS") == kOld; }},
      {"new-file-OUT.RIP",
       [] {
         return EndsWithPause(ReadFile(kNewFile)) && FileExists(kNewRipFile) &&
                !FileExists("OUT.RIP") && ReadFile("OUT.BBS") == kOld;
       }},
      {"line-DAYSCAN.RIP-7", [] { return FileExists(kNewRipFile) && !FileExists("OUT.RIP"); }},
      {"replace-OUT.BBS",
       [] {
         return EndsWithPause(ReadFile(kNewFile)) && FileExists(kNewRipFile) &&
                !FileExists("OUT.RIP") && ReadFile("OUT.BBS") == kOld;
       }},
      // Between the two renames: the old text bulletin kept at the new
      // file's name until both are in place.
      {"replace-OUT.RIP",
       [] {
         return EndsWithPause(ReadFile("OUT.BBS")) && ReadFile(kNewFile) == kOld &&
                FileExists(kNewRipFile) && !FileExists("OUT.RIP");
       }},
      {"replaced-OUT.BBS",
       [] {
         return !FileExists(kNewFile) && EndsWithPause(ReadFile("OUT.BBS")) &&
                ReadFile("OUT.RIP").find("@PAUSE@") != std::string::npos;
       }},
      {"replaced-OUT.RIP", [] { return !FileExists(kNewRipFile) && FileExists("OUT.RIP"); }},
  };
  std::vector<std::string> steps;
  for (const StepCase& c : cases)
    steps.push_back(c.step);
  const Holds holds(dir.path, steps);
  int status = -1;
  std::thread program(
      [&] { status = RunCommand(holds.Program() + " OUT </dev/null >/dev/null").status; });
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.step);
    bool held = holds.WaitHeld(c.step);
    EXPECT_TRUE(held) << "last step: " << holds.LastStep();
    EXPECT_TRUE(c.files());
    holds.Release(c.step);
    if (!held) {
      holds.ReleaseAll();
      break;
    }
  }
  program.join();
  EXPECT_EQ(status, 0);
  std::string bulletin = ReadFile("OUT.BBS");
  EXPECT_NE(bulletin.find("ANN"), std::string::npos) << bulletin;
  EXPECT_NE(bulletin.find("BOB"), std::string::npos) << bulletin;
  EXPECT_EQ(holds.LastStep(), "pause-4");
}

}  // namespace
}  // namespace dayscan
