/*
 * Sets the board up in temporary directories and checks three things: the exact names and dated
 * logs it leaves, the refusal of a directory that holds anything, and the way from the installed
 * command to a bulletin of today's callers. The first two tests call SetUpExampleBoard directly,
 * while the last runs the built programs and judges them by status, output and files. Paths are
 * relative, so a ScopedTempDir has to stand before a test touches the disk.
 */
#include "example/example_board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "example/example_command.h"
#include "platform/system/date.h"
#include "testing/test_program.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

namespace fs = std::filesystem;

// A leap day, so the stamps looked for are 02/29/28 for today and 02/28/28 for the day before.
const Date kToday{2, 29, 2028};

// Every name below `directory`, relative to it and sorted.
std::vector<std::string> Listing(const std::string& directory) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory))
    names.push_back(fs::relative(entry.path(), directory).generic_string());
  // The iterator gives names in no set order, so they are sorted before they can be compared with
  // kBoard.
  std::sort(names.begin(), names.end());
  return names;
}

// In byte order, as Listing sorts: capitals come before small letters, which puts "DISPLAY" ahead
// of "Dayscan.Dat". Directories are listed too, and DISPLAY has nothing below it until the program
// has run.
const std::vector<std::string> kBoard = {
    "DAYSCAN.CFG", "DAYSCAN.HDR",       "DAYSCAN.RIP",       "DISPLAY",          "Dayscan.Dat",
    "LOGS",        "LOGS/ACTIVITY.001", "LOGS/ACTIVITY.002", "LOGS/ACTIVITY.003"};

TEST(SetUpExampleBoard, InANewOrEmptyDirectoryWithItsLogsDated) {
  ScopedTempDir dir;
  MakeDirectory("empty");
  // The nested path comes last: set up earlier, it would leave "new" holding a directory, and the
  // board would then be refused there.
  for (const std::string board : {"new", "empty", "new/and/nested"}) {
    SCOPED_TRACE(board);
    ASSERT_EQ(SetUpExampleBoard(board, kToday), "");
    std::vector<std::string> names = Listing(board);
    if (board == "new")
      names.erase(std::find(names.begin(), names.end(), "and"), names.end());
    EXPECT_EQ(names, kBoard);
    const std::string log = ReadFile(board + "/LOGS/ACTIVITY.001");
    EXPECT_NE(log.find(" on 02/29/28 "), std::string::npos) << log;
    EXPECT_NE(log.find(" on 02/28/28 "), std::string::npos) << log;
    // A brace left over would mean a placeholder that was not replaced by its date.
    EXPECT_EQ(log.find('{'), std::string::npos) << log;
    EXPECT_EQ(log.find("\r\n"), log.find('\n') - 1) << "DOS line ends";
  }
}

TEST(SetUpExampleBoard, RefusesADirectoryThatHoldsAnythingAndChangesNothing) {
  struct Case {
    const char* what;
    const char* path;
    const char* why;
  } cases[] = {
      {"a file in it", "full", "full: it is not empty, and nothing in it is replaced"},
      {"an empty directory in it", "holder", "holder: it is not empty"},
      {"a file by that name", "plain", "plain: it is not a directory"},
  };
  ScopedTempDir dir;
  MakeDirectory("full");
  WriteFile("full/DAYSCAN.CFG", "the sysop's own\r\n");
  MakeDirectory("holder");
  MakeDirectory("holder/DISPLAY");
  WriteFile("plain", "a file");
  const std::vector<std::string> before = DirectoryListing();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the start of the reason is compared, over the length of `why`, so a row may give less
    // than the whole message.
    EXPECT_EQ(SetUpExampleBoard(c.path, kToday).substr(0, std::string(c.why).size()), c.why);
  }
  EXPECT_EQ(DirectoryListing(), before);
  EXPECT_EQ(ReadFile("full/DAYSCAN.CFG"), "the sysop's own\r\n");
  EXPECT_EQ(ReadFile("plain"), "a file");
}

// As a new user meets it: the installed command sets up the board and says
// what to run; run there, the program lists the callers of today.
TEST(SetUpExampleBoard, TheCommandItShowsListsTodaysCallers) {
  ScopedTempDir dir;
  ProgramResult set_up = RunProgram(DAYSCAN_EXAMPLE_EXE, {"board"});
  ASSERT_EQ(set_up.status, 0) << set_up.errors;
  // Windows writes its line ends as CR LF.
  std::erase(set_up.output, '\r');
  // In the words of the system's shell: cd /d and a backslash on Windows.
  const std::string shown =
      "  " + ChangeDirectoryCommand("board") + "\n  " + kExampleCommand + "\n";
  EXPECT_NE(set_up.output.find(shown), std::string::npos) << set_up.output;

  // The command as shown, with the program built here.
  const std::string command = kExampleCommand;
  ASSERT_EQ(command.rfind("dayscan ", 0), 0u);
  // The path in the command is relative to the board, so the program has to run from there; the
  // way back comes before the next lines, which name "board" from the temporary directory.
  fs::current_path("board");
  ProgramResult run = RunProgram(DAYSCAN_EXE, {command.substr(std::string("dayscan ").size())});
  fs::current_path(dir.path);
  EXPECT_EQ(run.status, 0) << run.output;
  const std::string bulletin = ReadFile("board/DISPLAY/TODAY.BBS");
  for (const char* caller : {"NIGHT OWL", "FIRST CALLER", "MODEM MAVEN"})
    EXPECT_NE(bulletin.find(caller), std::string::npos) << caller;
  EXPECT_EQ(bulletin.find("No Calls Have Been Received"), std::string::npos);

  // The board now holds files, so a second set-up must fail with status 1 and leave the bulletin
  // just written as it is.
  ProgramResult again = RunProgram(DAYSCAN_EXAMPLE_EXE, {"board"});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.errors.find("board: it is not empty"), std::string::npos) << again.errors;
  EXPECT_EQ(ReadFile("board/DISPLAY/TODAY.BBS"), bulletin);
}

}  // namespace
}  // namespace dayscan
