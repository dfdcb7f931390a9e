// The viewer's command line, run as a program: what goes to standard
// output and standard error, and the exit status of each end.

#include "view/bulletin_view.h"

#include <gtest/gtest.h>
#include <cstddef>
#include <string>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/console/console.h"
#include "testing/test_shell.h"
#include "testing/test_terminal.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

struct ViewerRun {
  int status;
  std::string out;
  std::string err;
};

// Runs the viewer with `arguments` (as sh takes them), its input from
// /dev/null unless `input` says otherwise, in the environment given.
ViewerRun RunViewer(const std::string& arguments, const std::string& input = "</dev/null",
                    const std::string& environment = "") {
  // The two streams go to separate files so that each can be checked alone. `environment` stands
  // before the program as a shell assignment and so holds for this run only. As output is a file
  // and not a terminal, the view never prompts, and the automatic choice gives no colours.
  CommandResult result = RunCommand("{ " + environment + " " + ShellQuote(BBSVIEW_EXE) + " " +
                                    arguments + " " + input + " >out.txt 2>err.txt; }");
  return ViewerRun{result.status, ReadFile("out.txt"), ReadFile("err.txt")};
}

constexpr char kTryHelp[] = "Try 'bbsview --help' for more information.\n";

TEST(BulletinViewTest, HelpAndVersionOnStandardOutput) {
  if (RunCommand("true").status != 0)
    GTEST_SKIP() << "needs a POSIX shell";
  ScopedTempDir dir;
  // Help wins over the rest of the line: `--png` without its operands would otherwise be a usage
  // error, and the missing bulletin is not reported.
  for (const char* help : {"--help", "-h", "--png --help", "missing.bbs --help"}) {
    ViewerRun run = RunViewer(help);
    EXPECT_EQ(run.status, 0) << help;
    EXPECT_EQ(run.err, "") << help;
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // output begins with the usage line.
    EXPECT_EQ(run.out.rfind("Usage: bbsview", 0), 0u) << help;
    for (const char* option : {"--color[=WHEN]", "always", "never", "auto", "--html", "--png",
                               "--help", "--version", "NO_COLOR"})
      EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
  ViewerRun version = RunViewer("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "bbsview (DAYSCAN) 2.00\n");
  EXPECT_EQ(version.err, "");
}

TEST(BulletinViewTest, UsageErrorsAndFailuresOnStandardError) {
  if (RunCommand("true").status != 0)
    GTEST_SKIP() << "needs a POSIX shell";
  ScopedTempDir dir;
  WriteFile("a.bbs", "@0E@a\r\n");
  MakeDirectory("folder");
  struct Case {
    std::string arguments;
    int status;
    std::string err;
  } cases[] = {
      {"", 2, std::string("bbsview: no bulletin named\n") + kTryHelp},
      {"--bogus a.bbs", 2, std::string("bbsview: unknown option '--bogus'\n") + kTryHelp},
      // An option is shown escaped as a file name is.
      {"'--bo\x1b]0;owned\x07gus' a.bbs", 2,
       std::string("bbsview: unknown option '--bo\\x1B]0;owned\\x07gus'\n") + kTryHelp},
      {"'--color=\x1b[2J' a.bbs", 2,
       std::string("bbsview: invalid argument '\\x1B[2J' for --color; valid are always, never, "
                   "auto\n") +
           kTryHelp},
      {"--color=sometimes a.bbs", 2,
       std::string("bbsview: invalid argument 'sometimes' for --color; valid are always, never, "
                   "auto\n") +
           kTryHelp},
      {"--html a.bbs a.bbs", 2, std::string("bbsview: --html takes one bulletin\n") + kTryHelp},
      {"--png a.bbs", 2,
       std::string("bbsview: --png takes a bulletin and the picture to write\n") + kTryHelp},
      {"--html --png a.bbs b.png", 2,
       std::string("bbsview: --html and --png cannot be given together\n") + kTryHelp},
      {"missing.bbs", 1, "bbsview: cannot read 'missing.bbs': No such file or directory\n"},
      {"folder", 1, "bbsview: cannot read 'folder': Is a directory\n"},
      {"--html folder", 1, "bbsview: cannot read 'folder': Is a directory\n"},
      // The name is shown with its control bytes escaped, never raw.
      {"'bad\x1b]0;owned\x07name'", 1,
       "bbsview: cannot read 'bad\\x1B]0;owned\\x07name': No such file or directory\n"},
  };
  for (const Case& c : cases) {
    ViewerRun run = RunViewer(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_EQ(run.err, c.err) << c.arguments;
    EXPECT_EQ(run.out, "") << c.arguments;
  }
}

TEST(BulletinViewTest, SeveralFilesInTurnAndStandardInput) {
  if (RunCommand("true").status != 0)
    GTEST_SKIP() << "needs a POSIX shell";
  ScopedTempDir dir;
  WriteFile("a.bbs", "@0E@first\r\n");
  WriteFile("b.bbs", "second");  // no line end: the view ends the line
  // A file that cannot be read is reported, and the others are shown.
  ViewerRun run = RunViewer("a.bbs missing.bbs - b.bbs -- -", "<a.bbs");
  // The failure is remembered while the later files are shown, so the status is 1 even though the
  // last file was read.
  EXPECT_EQ(run.status, 1);
  // Standard input is a.bbs, so the first `-` shows "first" again. The `-` after `--` still means
  // standard input, which is now at its end and adds no row.
  EXPECT_EQ(run.out, "first\nfirst\nsecond\n");
  EXPECT_EQ(run.err, "bbsview: cannot read 'missing.bbs': No such file or directory\n");
  // A bare `-` means standard input even after `--`, so a file of that name has to be reached
  // through a path such as `./-`.
  WriteFile("-", "a file named -\r\n");
  run = RunViewer("-- ./-");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "a file named -\n");
}

TEST(BulletinViewTest, ColoursWhenAsked) {
  if (RunCommand("true").status != 0)
    GTEST_SKIP() << "needs a POSIX shell";
  ScopedTempDir dir;
  WriteFile("a.bbs", "@1E@x\r\n");
  // In `@1E@` the first digit is the background and the second the foreground: blue (44) under
  // bright yellow (93). The reset comes before the line end, so the colour does not run on.
  // Starting from a std::string makes each `+` append text rather than do arithmetic on
  // characters.
  const std::string coloured = std::string(1, kEsc) + "[0;93;44mx" + kEsc + "[0m\n";
  // With output in a file, `auto` and no option at all both mean plain text. `--color` without a
  // value counts as `always`, the spelling `--colour` is taken too, and the last of several
  // choices wins.
  struct Case {
    const char* arguments;
    std::string out;
  } cases[] = {
      {"a.bbs", "x\n"},
      {"--color=auto a.bbs", "x\n"},
      {"--color=never a.bbs", "x\n"},
      {"--color=always a.bbs", coloured},
      {"--color a.bbs", coloured},
      {"--colour=always a.bbs", coloured},
      {"--color=always --color=never a.bbs", "x\n"},
  };
  for (const Case& c : cases) {
    ViewerRun run = RunViewer(c.arguments);
    EXPECT_EQ(run.status, 0) << c.arguments;
    EXPECT_EQ(run.out, c.out) << c.arguments;
  }
  // NO_COLOR is for the automatic choice only.
  ViewerRun no_colour = RunViewer("--color=always a.bbs", "</dev/null", "NO_COLOR=1");
  EXPECT_EQ(no_colour.status, 0);
  EXPECT_EQ(no_colour.out, coloured);
}

// A write to standard output that fails, on a full disk or a closed
// output, fails the view with a line that says what could not be written.
TEST(BulletinViewTest, EveryFailedWriteIsAFailure) {
  if (RunCommand("test -w /dev/full").status != 0)
    GTEST_SKIP() << "needs /dev/full and a POSIX shell";
  ScopedTempDir dir;
  WriteFile("a.bbs", "@1E@a\r\n");
  std::string tall;
  for (int n = 0; n < 5000; ++n)
    tall += "@1E@a line of the tall bulletin, to fill a pipe\r\n";
  WriteFile("tall.bbs", tall);
  struct Case {
    std::string arguments;
    std::string output;  // where standard output goes
    std::string err;
  } cases[] = {
      {"a.bbs", ">/dev/full",
       "bbsview: cannot write 'a.bbs' to standard output: No space left on device\n"},
      {"--color=always a.bbs", ">/dev/full",
       "bbsview: cannot write 'a.bbs' to standard output: No space left on device\n"},
      {"--html a.bbs", ">/dev/full",
       "bbsview: cannot write the page of 'a.bbs' to standard output: No space left on device\n"},
      {"--help", ">/dev/full",
       "bbsview: cannot write the help to standard output: No space left on device\n"},
      {"--version", ">/dev/full",
       "bbsview: cannot write the version to standard output: No space left on device\n"},
      {"a.bbs", ">&-", "bbsview: cannot write 'a.bbs' to standard output: Bad file descriptor\n"},
      {"--html a.bbs", ">&-",
       "bbsview: cannot write the page of 'a.bbs' to standard output: Bad file descriptor\n"},
      // The reader of the pipe goes after its first byte.
      {"a.bbs tall.bbs", "| head -c 1 >/dev/null",
       "bbsview: cannot write 'tall.bbs' to standard output: Broken pipe\n"},
      {"--color=always tall.bbs", "| head -c 1 >/dev/null",
       "bbsview: cannot write 'tall.bbs' to standard output: Broken pipe\n"},
      {"--html tall.bbs", "| head -c 1 >/dev/null",
       "bbsview: cannot write the page of 'tall.bbs' to standard output: Broken pipe\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments + " " + c.output);
    bool piped = c.output[0] == '|';
    RunCommand("{ " + ShellQuote(BBSVIEW_EXE) + " " + c.arguments + " </dev/null 2>err.txt " +
               (piped ? "" : c.output) + "; echo $? >status.txt; } " + (piped ? c.output : ""));
    EXPECT_EQ(ReadFile("status.txt"), "1\n");
    EXPECT_EQ(ReadFile("err.txt"), c.err);
  }
}

// A device never ends and is no bulletin, so it is not read; input that
// goes on past a byte 26 is read no further.
TEST(BulletinViewTest, DevicesAndEndlessInput) {
  if (RunCommand("test -c /dev/zero && test -c /dev/urandom").status != 0)
    GTEST_SKIP() << "needs /dev/zero, /dev/urandom and a POSIX shell";
  ScopedTempDir dir;
  struct Case {
    std::string arguments;
    std::string input;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {"/dev/zero", "</dev/null", 1, "", "bbsview: cannot read '/dev/zero': Is a device\n"},
      {"--html /dev/urandom", "</dev/null", 1, "",
       "bbsview: cannot read '/dev/urandom': Is a device\n"},
      {"--png /dev/zero z.png", "</dev/null", 1, "",
       "bbsview: cannot read '/dev/zero': Is a device\n"},
      {"-", "</dev/zero", 1, "", "bbsview: cannot read '-': Is a device\n"},
      {"-",
       "< /dev/null; { printf 'a\\r\\n\\032'; cat /dev/zero; } | " + ShellQuote(BBSVIEW_EXE) + " -",
       0, "a\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments + " " + c.input);
    ViewerRun run = RunViewer(c.arguments, c.input);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
  // Random bytes hold a byte 26 soon.
  CommandResult random =
      RunCommand("cat /dev/urandom | " + ShellQuote(BBSVIEW_EXE) + " - >/dev/null 2>&1");
  EXPECT_EQ(random.status, 0);
}

// The peak memory of the viewer, by GNU time: however large the bulletin,
// and through a pipe too, it holds only a piece and a screen at a time, so
// it peaks at no more than 16 MiB. A sanitizer build (libasan linked) takes
// more than that to show its version, and ten times as long: there the
// bulletin is a tenth as large, and the peak at most 2 MiB above that of
// --version.
TEST(BulletinViewTest, PeakMemoryOfALargeBulletin) {
  if (RunCommand("test -x /usr/bin/time").status != 0)
    GTEST_SKIP() << "needs GNU time and a POSIX shell";
  ScopedTempDir dir;
  const std::string viewer = "/usr/bin/time -f %M -o peak.txt " + ShellQuote(BBSVIEW_EXE);
  auto peak = [] {
    // GNU time puts a line about a non-zero status in front of the figure.
    std::string text = ReadFile("peak.txt");
    std::size_t line = text.rfind('\n', text.size() >= 2 ? text.size() - 2 : 0);
    return std::stol(line == std::string::npos ? text : text.substr(line + 1));
  };
  const bool sanitized =
      RunCommand("ldd " + ShellQuote(BBSVIEW_EXE) + " | grep -q libasan").status == 0;
  RunCommand(viewer + " --version >/dev/null");
  const long most = std::max(16L * 1024, sanitized ? peak() + 2 * 1024 : 0);
  // NUL bytes, which are blank cells: 2,621,440 full rows (a tenth in a
  // sanitizer build) between a first and a last line, the file sparse.
  const std::uintmax_t blanks = sanitized ? 20u << 20 : 200u << 20;
  const std::string first = "@1E@the first line\r\n";
  WriteFile("big.bbs", first);
  std::filesystem::resize_file("big.bbs", first.size() + blanks);
  {
    std::ofstream file("big.bbs", std::ios::binary | std::ios::app);
    file << "\r\n@0F@the last line\r\n";
  }
  const std::size_t rows = 1 + blanks / kColumns + 1;
  WriteFile("empty.bbs", "");
  const std::string empty_page = RunViewer("--html empty.bbs").out;
  const std::size_t page_lines = std::count(empty_page.begin(), empty_page.end(), '\n');
  struct Case {
    const char* what;
    std::string command;
    std::size_t lines;
  } cases[] = {
      {"plain", viewer + " big.bbs </dev/null", rows},
      {"plain through a pipe", "cat big.bbs | " + viewer + " -", rows},
      {"coloured through a pipe", "cat big.bbs | " + viewer + " --color=always -", rows},
      {"the page", viewer + " --html big.bbs </dev/null", rows + page_lines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CommandResult result = RunCommand("{ " + c.command + "; echo $? >status.txt; } | wc -l");
    EXPECT_EQ(ReadFile("status.txt"), "0\n");
    EXPECT_EQ(std::stoul(result.output), c.lines);
    EXPECT_LE(peak(), most) << "KiB";
    std::cout << "[ peak RSS ] " << c.what << ", " << (blanks >> 20) << " MiB: " << peak()
              << " KiB\n";
  }
}

}  // namespace
}  // namespace dayscan
