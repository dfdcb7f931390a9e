// The command line as a sysop types it, through the built program: the help
// and the version in every spelling, and the one name a run takes.

#include "run/help_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/test_program.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

struct BoardRun {
  ProgramResult result;
  bool wrote = false;  // the board's directory changed
};

// The program run in a new board's directory, where a run would write.
BoardRun RunOnBoard(const std::vector<std::string>& arguments) {
  ScopedTempDir dir;
  WriteFile("Dayscan.Dat", NumberedColourCodes());
  WriteFile("DAYSCAN.CFG", SettingsFile("LOGS", "1"));
  MakeDirectory("LOGS");
  MakeDirectory("DISP");
  const std::vector<std::string> before = DirectoryListing();
  BoardRun run{RunProgram(DAYSCAN_EXE, arguments)};
  run.wrote = DirectoryListing() != before;
  // Windows writes its line ends as CR LF.
  std::erase(run.result.output, '\r');
  return run;
}

// Standard output holds the text and nothing else: no run line, no screen,
// so the run with its pauses never began; no bell; no file touched, in a
// board's directory where a run would have written.
TEST(HelpTextTest, EverySpellingAnsweredAtOnceOnStandardOutput) {
  const std::string usage = HelpOrVersionText("--help");
  ASSERT_EQ(usage.rfind("Usage: dayscan [--yesterday | --date DATE] OUTPUT-BASE\n", 0), 0u);
  for (const char* named :
       {"Dayscan.Dat", "DAYSCAN.CFG", "DAYSCAN.HDR", "DAYSCAN.RIP", "Exit status", "man dayscan"})
    EXPECT_NE(usage.find(named), std::string::npos) << named;
  const std::string version = "dayscan (DAYSCAN) 2.00\n";
  struct Case {
    std::vector<std::string> arguments;
    const std::string& text;
  } cases[] = {
      {{"--help"}, usage},      {{"--HELP"}, usage},      {{"--Help"}, usage},
      {{"-h"}, usage},          {{"-H"}, usage},          {{"-?"}, usage},
      {{"/?"}, usage},          {{"--help  "}, usage},    {{"--version"}, version},
      {{"--VERSION"}, version}, {{"--Version"}, version}, {{"-v"}, version},
      {{"-V"}, version},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    BoardRun run = RunOnBoard(c.arguments);
    EXPECT_EQ(run.result.status, 0);
    EXPECT_EQ(run.result.output, c.text);
    EXPECT_EQ(run.result.output.find('\a'), std::string::npos);
    EXPECT_EQ(run.result.errors, "");
    EXPECT_FALSE(run.wrote);
  }
  // Help that cannot be written is not an answer.
  const ProgramSetup full_disk{.output = OutputTo::kFullDisk};
  if (CanRunProgram(full_disk)) {
    ProgramResult lost = RunProgram(DAYSCAN_EXE, {"--help"}, full_disk);
    std::erase(lost.errors, '\r');
    EXPECT_EQ(lost.status, 1);
    EXPECT_EQ(lost.errors, "dayscan: the help could not be written to standard output\n");
  }
}

// A tail with a blank inside it, from a second argument or within one, is
// refused with the reason and writes nothing; blanks after the name are
// let be, as ever.
TEST(HelpTextTest, OneNameOnly) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string cause;  // the row below the syntax screen; empty: a run
  } cases[] = {
      {{"DISP/OUT", "extra"}, 2, "DISP/OUT extra: one name only, without blanks"},
      {{"DISP/TWO WORDS"}, 2, "DISP/TWO WORDS: one name only, without blanks"},
      {{"--help", "me"}, 2, "--help me: one name only, without blanks"},
      {{"DISP/OUT  "}, 0, ""},
      {{"--date", "1994-06-14", "DISP/OUT"}, 0, ""},
      {{"--yesterday", "DISP/OUT"}, 0, ""},
      {{"--date", "02/30/95", "DISP/OUT"},
       2,
       "--date 02/30/95: no such day (MM/DD/YY or YYYY-MM-DD)"},
      {{"--date"}, 2, "--date: the date is missing (MM/DD/YY or YYYY-MM-DD)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    BoardRun run = RunOnBoard(c.arguments);
    const std::string& output = run.result.output;
    EXPECT_EQ(run.result.status, c.status) << output;
    EXPECT_EQ(run.wrote, c.status == 0);
    if (c.status != 0) {
      EXPECT_NE(output.find("\n" + c.cause + "\n"), std::string::npos) << output;
      EXPECT_NE(output.find("Command Line Error."), std::string::npos) << output;
    }
  }
}

}  // namespace
}  // namespace dayscan
