// The viewer's command line, run as a program: what goes to standard
// output and standard error, and the exit status of each end.

#include "view/bulletin_view.h"

#include <gtest/gtest.h>

#include "platform/test_terminal.h"
#include "test_util.h"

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

// Status 2 with the hint is for a command line that ReadViewOptions refuses; status 1 without it
// is for a good command line whose file cannot be read. Options are read before the viewer asks
// whether pictures are available, so the `--png` cases hold in a build without them too.
TEST(BulletinViewTest, UsageErrorsAndFailuresOnStandardError) {
  if (RunCommand("true").status != 0)
    GTEST_SKIP() << "needs a POSIX shell";
  ScopedTempDir dir;
  WriteFile("a.bbs", "@0E@a\r\n");
  // A directory exists but cannot be read as a file, which gives a different reason from a missing
  // name.
  MakeDirectory("folder");
  struct Case {
    std::string arguments;
    int status;
    std::string err;
  } cases[] = {
      {"", 2, std::string("bbsview: no bulletin named\n") + kTryHelp},
      {"--bogus a.bbs", 2, std::string("bbsview: unknown option '--bogus'\n") + kTryHelp},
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
    // Errors must leave standard output empty, so that a pipe or a redirected page receives no
    // message text.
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

}  // namespace
}  // namespace dayscan
