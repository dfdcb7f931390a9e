// Every way the real program ends, run as a scheduler runs it: its exit
// status, the run line that opens the plain final screen, the line that
// names the cause, and the summary line that closes it.

#include <gtest/gtest.h>
#include <cstddef>
#include <string_view>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "platform/files/native_path.h"
#include "platform/system/date.h"
#include "testing/test_program.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

// One caller's record of three lines: separator, header and log-off. The header carries today's
// date, so the record counts as today's. Cases that expect a line number in the log rely on this
// length.
std::string Record(const std::string& header_rest) {
  return "----------------------------------------\r\n08:15 " + header_rest + " at 14400 on " +
         MakeTodayStamp(LocalDate()) + " 08:15:09\r\n08:38 Logged: 23 min, was online 23 min\r\n";
}

// A board of four nodes, each with one caller of today.
void WriteBoard(std::string_view log_path = "LOGS") {
  WriteFile("Dayscan.Dat", NumberedColourCodes());
  WriteFile("DAYSCAN.CFG", SettingsFile(log_path, "4"));
  MakeDirectory("LOGS");
  for (int node = 1; node <= 4; ++node)
    WriteFile("LOGS/ACTIVITY.00" + std::to_string(node),
              Record("CALLER " + std::to_string(node) + " [2] - SPRINGFIELD, IL"));
}

// Splits at line feeds and keeps empty lines, so that an index into the result still matches a
// screen row. Text after the last line feed is dropped.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
    lines.push_back(text.substr(from, end - from));
  return lines;
}

// One way for the program to end: how the directory is prepared, how the program is started and
// what has to be seen afterwards.
struct EndCase {
  const char* what;
  std::function<void()> board;  // sets up the current directory
  std::vector<std::string> arguments;
  ProgramSetup setup;
  int status;
  // The row tells which screen ended the run: 5 for the output-path screen, 7 for the failure
  // screen, 11 for a cause below the syntax screen, 12 for the final screen.
  int row;            // the screen row that names the cause, 0: none
  std::string cause;  // what the row begins with
  // When true, the directory listing is not compared at all.
  bool writes;        // false: the run leaves the directory as it was
};

TEST(ExitStatusTest, EveryEndThroughTheProgram) {
  const std::string no_settings = NumberedColourCodes();
  std::string seventeen_codes = NumberedColourCodes();
  seventeen_codes.erase(seventeen_codes.rfind("<18>"));
  auto board = [] { WriteBoard(); };
  const EndCase cases[] = {
      {"a complete run", board, {"today"}, {}, 0, 12, "", true},
      {"no argument", board, {}, {}, 2, 3, "Command Line Error.  No output file specified!", false},
      {"two arguments",
       board,
       {"DISP/OUT", "extra"},
       {},
       2,
       11,
       "DISP/OUT extra: one name only, without blanks",
       false},
      {"-X", board, {"-X"}, {}, 2, 11, "-X: unknown option", false},
      {"an empty file name", board, {"disp/"}, {}, 2, 11, "disp/: the file name is missing", false},
      {"no colour-code file",
       [] { WriteFile("DAYSCAN.CFG", SettingsFile("LOGS", "1")); },
       {"today"},
       {},
       1,
       7,
       "Dayscan.Dat: not found",
       false},
      {"no settings file",
       [&] { WriteFile("Dayscan.Dat", no_settings); },
       {"today"},
       {},
       1,
       7,
       "DAYSCAN.CFG: not found",
       false},
      {"a short colour-code file",
       [&] {
         WriteBoard();
         WriteFile("Dayscan.Dat", seventeen_codes);
       },
       {"today"},
       {},
       1,
       7,
       "Dayscan.Dat: 17 lines, 18 needed",
       true},
      {"a short settings file",
       [] {
         WriteBoard();
         WriteFile("DAYSCAN.CFG", "1\r\n2\r\nLOGS\r\n4\r\nYES\r\n");
       },
       {"today"},
       {},
       1,
       7,
       "DAYSCAN.CFG: 5 lines, 6 needed",
       true},
      {"a missing output directory",
       board,
       {"NODIR/today"},
       {},
       1,
       5,
       "NODIR/TODAY.BBS: the directory does not exist",
       false},
      {"a read-only bulletin for an unprivileged user",
       [] {
         WriteBoard();
         WriteFile("TODAY.BBS", "yesterday\r\n");
         MakeReadOnly("TODAY.BBS");
       },
       {"today"},
       {.unprivileged = true},
       1,
       5,
       "TODAY.BBS: access denied",
       true},
      {"a missing log directory",
       [] { WriteBoard("NOLOGS\\"); },
       {"today"},
       {},
       1,
       5,
       NativePath("NOLOGS\\ACTIVITY.001") + ": the directory does not exist",
       true},
      {"a malformed record at node 2 of 4",
       [] {
         WriteBoard();
         WriteFile("LOGS/ACTIVITY.002",
                   Record("FIRST [2] - SPRINGFIELD, IL") + Record("BROKEN [2 - SPRINGFIELD, IL"));
       },
       {"today"},
       {},
       1,
       12,
       "ACTIVITY.002 line 5: caller record without \"]\"; nodes 3 and 4 not scanned",
       true},
      {"a RIP template of 3 lines",
       [] {
         WriteBoard();
         WriteFile("DAYSCAN.RIP", "1\r\n2\r\n3\r\n");
       },
       {"today"},
       {},
       1,
       12,
       "DAYSCAN: RIP bulletin not written: DAYSCAN.RIP: 3 lines, 8 needed",
       true},
      {"a RIP name that is a directory",
       [] {
         WriteBoard();
         WriteFile("DAYSCAN.RIP", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n");
         MakeDirectory("TODAY.RIP");
       },
       {"today"},
       {},
       1,
       12,
       "DAYSCAN: RIP bulletin not written: TODAY.RIP: it is a directory",
       true},
      {"stdout on a full disk", board, {"today"}, {.output = OutputTo::kFullDisk}, 1, 0, "", true},
      {"stdout a closed pipe", board, {"today"}, {.output = OutputTo::kClosedPipe}, 1, 0, "", true},
  };
  const std::regex run_line(
      "dayscan 2\\.00, run of [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}, "
      "exit status ([0-9]+)");
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (!CanRunProgram(c.setup)) {
      std::printf("skipped here: %s\n", c.what);
      continue;
    }
    ScopedTempDir dir;
    c.board();
    std::vector<std::string> before = DirectoryListing();
    ProgramResult result = RunProgram(DAYSCAN_EXE, c.arguments, c.setup);
    EXPECT_EQ(result.status, c.status);
    if (!c.writes) {
      EXPECT_EQ(DirectoryListing(), before);
    }
    // Standard error may end its line in CR LF, as on Windows.
    std::erase(result.errors, '\r');
    if (c.setup.output != OutputTo::kFile) {
      EXPECT_EQ(result.errors,
                "dayscan: the final screen could not be written to standard output\n");
      EXPECT_TRUE(FileExists("TODAY.BBS"));
      continue;
    }
    EXPECT_EQ(result.errors, "");
    std::vector<std::string> lines = Lines(result.output);
    ASSERT_GE(lines.size(), 3u) << result.output;
    // The summary line closes the screen; the rows are the lines before it.
    EXPECT_EQ(lines.back().rfind("dayscan summary: ", 0), 0u) << result.output;
    lines.pop_back();
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[0], match, run_line)) << lines[0];
    EXPECT_EQ(match[1], std::to_string(c.status));
    // Line n + 1 is screen row n.
    std::string row = c.row < static_cast<int>(lines.size()) ? lines[c.row] : "";
    if (c.cause.empty()) {
      EXPECT_EQ(row, "") << result.output;
    } else {
      EXPECT_EQ(row.substr(0, c.cause.size()), c.cause) << result.output;
    }
  }
}

// A directory that may be searched but not listed: the path typed in its
// exact case is found without a listing, and the new bulletin is named in
// capitals as always.
TEST(ExitStatusTest, PathTypedInItsCaseThroughADirectoryThatCannotBeListed) {
  ProgramSetup unprivileged{.unprivileged = true};
  if (!CanRunProgram(unprivileged))
    GTEST_SKIP() << "needs root on a POSIX system to switch to an unprivileged user";
  ScopedTempDir dir;
  WriteBoard();
  MakeDirectory("Home/bbs/Disp");
  namespace fs = std::filesystem;
  fs::permissions("Home/bbs/Disp", fs::perms::all);
  fs::permissions("Home", fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  ProgramResult result = RunProgram(DAYSCAN_EXE, {dir.path + "/Home/bbs/Disp/today"}, unprivileged);
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(ReadFile("Home/bbs/Disp/TODAY.BBS").find("@PAUSE@"), std::string::npos);
  fs::permissions("Home", fs::perms::owner_all);
}

// A log has no screen edge: the line that names the cause is written whole,
// however long the path it names, as the system spells it.
TEST(ExitStatusTest, PlainOutputHoldsTheWholeCause) {
  ScopedTempDir dir;
  const std::string logs = "logs-in-a-directory-with-a-rather-long-name-for-the-example";
  WriteBoard(logs);
  ProgramResult result = RunProgram(DAYSCAN_EXE, {"today"});
  EXPECT_EQ(result.status, 1);
  const std::string cause = NativePath(logs + "\\ACTIVITY.001") + ": the directory does not exist";
  ASSERT_GT(cause.size(), 80u);
  std::vector<std::string> lines = Lines(result.output);
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.starts_with(cause); }),
            lines.end())
      << result.output;
}

}  // namespace
}  // namespace dayscan
