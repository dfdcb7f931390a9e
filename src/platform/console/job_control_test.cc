// The program under an interactive shell's job control, in a tmux pane, with
// bash and with dash: runs in the background, Ctrl-Z with fg and bg, a
// resize in the middle of a run, and a pipe closed before the final write.
// Each compares `stty -a` before and after, and the screen cell by cell
// where the program draws it.

#include <gtest/gtest.h>
#include <cstddef>
#include <string>

#include <filesystem>
#include <functional>

#include "platform/console/console.h"
#include "platform/system/date.h"
#include "testing/test_shell.h"
#include "testing/test_terminal.h"
#include "testing/test_util.h"

namespace dayscan {

namespace {

const char* const kShells[] = {"bash", "dash"};

bool ShellsAvailable() {
  return TmuxAvailable() && RunCommand("command -v bash && command -v dash").status == 0;
}

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// The pane's terminal as the program's modes leave it.
std::string PaneModes(TmuxPane& pane) {
  return RunCommand("stty -a -F " + pane.Show("#{pane_tty}")).output;
}

// All that the pane has shown, its history included.
std::string PaneText(TmuxPane& pane) {
  return pane.Tmux("capture-pane -p -S - -t dayscan");
}

bool WaitForScreen(TmuxPane& pane, const std::function<bool(const Console&)>& holds) {
  return WaitUntil([&] { return holds(pane.Screen()); });
}

// Waits for the shell's prompt on row 12, below the status screen, where a
// run that ends in front leaves the cursor.
bool WaitForPromptBelowScreen(TmuxPane& pane) {
  return WaitForScreen(pane, [](const Console& shown) { return RowText(shown, 12)[0] == '$'; });
}

// The status screen as this board leaves it at the end of a run.
Console ExpectedFinalScreen() {
  ExpectedScreen expected;
  RunInProcess(expected.console, "OUT", LocalDate());
  return expected.console;
}

// Rows 1 to `rows`, columns 1 to `columns` of the two screens are the same.
void ExpectSameCells(const Console& shown, const Console& expected, int rows, int columns) {
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= columns; ++c) {
      if (!(shown.at(r, c) == expected.at(r, c))) {
        ADD_FAILURE() << "row " << r << " differs from column " << c
                      << "\n  shown:    " << DescribeRow(shown, r)
                      << "\n  expected: " << DescribeRow(expected, r);
        break;
      }
    }
  }
}

// Waits until a pane of 40 by 12 shows the part of `expected` that fits,
// row 8 aside (its names change during the run); returns what it shows.
Console WaitForWhatFits(TmuxPane& pane, const Console& expected) {
  bool fits = WaitForScreen(pane, [&](const Console& shown) {
    for (int r = 1; r <= 12; ++r) {
      for (int c = 1; c <= 40 && r != 8; ++c)
        if (!(shown.at(r, c) == expected.at(r, c)))
          return false;
    }
    return true;
  });
  Console shown = pane.Screen();
  EXPECT_TRUE(fits) << DescribeRow(shown, 2) << "\n" << DescribeRow(shown, 5);
  return shown;
}

// The board, the pane with the shell, and the modes before anything runs.
struct ShellRun {
  explicit ShellRun(const std::string& shell) : pane(dir.path, InteractiveShell(shell)) {
    WriteBoard("2", {});
    // The programs are typed by links of fixed names: their paths, shown by
    // the shell with each command and job, may hold any key a test types.
    MakeDirectory("bin");
    std::filesystem::create_symlink(DAYSCAN_EXE, "bin/dayscan");
    std::filesystem::create_symlink(BBSVIEW_EXE, "bin/bbsview");
    pane.Start();
    // Typed before the shell reads, the line would be echoed twice.
    WaitUntil([&] { return pane.Tmux("capture-pane -p -t dayscan").rfind('$', 0) == 0; });
    TypeLine(pane, "stty -a > before.txt");
    ready = WaitForLine("before.txt");
  }
  // Types the commands that note the exit status `of` and the modes after.
  void Finish(const std::string& of) {
    TypeLine(pane, of + "; echo $? > status.txt; stty -a > after.txt");
    ASSERT_TRUE(WaitForLine("status.txt"));
    ASSERT_TRUE(WaitForLine("after.txt"));
  }
  // Runs the program in the foreground; true once its status screen is up.
  bool StartInFront() {
    TypeLine(pane, program);
    return pane.WaitForText("Activity Log Scanner");
  }
  // Ctrl-Z; a command at the prompt then finds the modes as they were
  // (bash's line editing sets modes of its own while it reads, so the
  // pane's modes are no guide there).
  void Stop() {
    pane.Tmux("send-keys -t dayscan C-z");
    ASSERT_TRUE(pane.WaitForText("Stopped"));
    TypeLine(pane, "stty -a > stopped.txt");
    ASSERT_TRUE(WaitForLine("stopped.txt"));
    EXPECT_EQ(ReadFile("stopped.txt"), ReadFile("before.txt"));
  }
  void ExpectModesAsBefore() {
    std::string before = ReadFile("before.txt");
    EXPECT_TRUE(HasFlag(before, "icanon")) << before;
    EXPECT_EQ(ReadFile("after.txt"), before);
    EXPECT_EQ(pane.Show("#{wrap_flag}"), "1");
  }

  ScopedTempDir dir;
  TmuxPane pane;
  bool ready = false;
  const std::string program = "bin/dayscan OUT";
};

// Runs `body` with bash and then with dash as the pane's shell, each time
// on a fresh board.
void WithEachShell(const std::function<void(ShellRun&)>& body) {
  for (const char* shell : kShells) {
    SCOPED_TRACE(shell);
    ShellRun run(shell);
    ASSERT_TRUE(run.ready);
    body(run);
  }
}

struct BackgroundCase {
  const char* name;
  const char* redirection;  // after the program's name
  bool on_terminal;         // the plain final screen comes out in the pane
};

// A run in the background touches nothing of the terminal: it is never
// stopped, and it prints the plain final screen when it ends.
TEST(JobControlTest, BackgroundRunEndsByItself) {
  const BackgroundCase cases[] = {
      {"output on the terminal", "", true},
      {"output to a file", " >log.txt 2>&1", false},
  };
  if (!ShellsAvailable())
    GTEST_SKIP() << "needs tmux, bash and dash";
  for (const BackgroundCase& c : cases) {
    SCOPED_TRACE(c.name);
    WithEachShell([&](ShellRun& run) {
      TypeLine(run.pane, run.program + c.redirection + " &");
      run.Finish("wait $!");
      EXPECT_EQ(ReadFile("status.txt"), "0\n");
      run.ExpectModesAsBefore();
      EXPECT_TRUE(FileExists("OUT.BBS"));
      std::string shown = PaneText(run.pane);
      EXPECT_EQ(shown.find("Stopped"), std::string::npos) << shown;
      // Never drawn: the screen was not cleared, the first command is there.
      EXPECT_EQ(shown.substr(0, shown.find('\n')), "$ stty -a > before.txt") << shown;
      std::string plain = c.on_terminal ? shown : ReadFile("log.txt");
      EXPECT_NE(plain.find("That's All Folks!!!!"), std::string::npos) << plain;
    });
  }
}

TEST(JobControlTest, TermEndsABackgroundRunAtOnce) {
  if (!ShellsAvailable())
    GTEST_SKIP() << "needs tmux, bash and dash";
  WithEachShell([](ShellRun& run) {
    TypeLine(run.pane, run.program + " &");
    // The bulletin is begun once the status screen would be up.
    ASSERT_TRUE(WaitUntil([] { return FileExists("OUT.BBS"); }));
    run.Finish("kill $!; wait $!");
    EXPECT_EQ(ReadFile("status.txt"), "143\n");
    run.ExpectModesAsBefore();
    std::string shown = PaneText(run.pane);
    EXPECT_EQ(shown.find("Stopped"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("That's All Folks!!!!"), std::string::npos) << shown;
  });
}

// Ctrl-Z gives the shell the terminal as it was; fg takes it back, paints
// the whole screen again, and the keys are the program's once more.
TEST(JobControlTest, StopAndForeground) {
  if (!ShellsAvailable())
    GTEST_SKIP() << "needs tmux, bash and dash";
  WithEachShell([](ShellRun& run) {
    ASSERT_TRUE(run.StartInFront());
    run.Stop();
    EXPECT_EQ(run.pane.Show("#{wrap_flag}"), "1");
    // The shell's report goes below the status screen, in its own colours.
    Console shell_screen = run.pane.Screen();
    // bash sets its report off by an empty line.
    int report_row = RowText(shell_screen, 12).find("Stopped") != std::string::npos ? 12 : 13;
    EXPECT_NE(RowText(shell_screen, report_row).find("Stopped"), std::string::npos)
        << DescribeRow(shell_screen, report_row);
    for (int r = 12; r <= kRows; ++r) {
      for (int c = 1; c <= kColumns; ++c) {
        EXPECT_EQ(shell_screen.at(r, c).fore, 7) << "row " << r << ", column " << c;
        EXPECT_EQ(shell_screen.at(r, c).back, 0) << "row " << r << ", column " << c;
      }
    }

    TypeLine(run.pane, "fg");
    // Painted whole again: the shell's lines are gone from the screen.
    ASSERT_TRUE(WaitForScreen(run.pane, [](const Console& shown) {
      return RowText(shown, 12).find_first_not_of(' ') == std::string::npos &&
             RowText(shown, 2).find("DAYSCAN v2.00") != std::string::npos;
    }));
    std::string held = PaneModes(run.pane);
    EXPECT_TRUE(HasFlag(held, "-icanon")) << held;
    EXPECT_TRUE(HasFlag(held, "-echo")) << held;
    EXPECT_EQ(run.pane.Show("#{wrap_flag}"), "0");
    // A key now is read at once and never shows; the run ends as usual.
    // (No text of the run or of the commands holds a "j".)
    run.pane.Tmux("send-keys -t dayscan -l j");
    ASSERT_TRUE(WaitForPromptBelowScreen(run.pane));
    Console final_screen = run.pane.Screen();
    run.Finish("true");
    run.ExpectModesAsBefore();
    ExpectSameCells(final_screen, ExpectedFinalScreen(), 11, kColumns);
    EXPECT_EQ(PaneText(run.pane).find('j'), std::string::npos) << PaneText(run.pane);
  });
}

// Stopped and sent on in the background, the run draws no more, is not
// stopped again, and ends with the plain final screen.
TEST(JobControlTest, StopAndBackground) {
  if (!ShellsAvailable())
    GTEST_SKIP() << "needs tmux, bash and dash";
  WithEachShell([](ShellRun& run) {
    ASSERT_TRUE(run.StartInFront());
    run.Stop();
    TypeLine(run.pane, "bg");
    run.Finish("wait %1");
    EXPECT_EQ(ReadFile("status.txt"), "0\n");
    run.ExpectModesAsBefore();
    std::string shown = PaneText(run.pane);
    EXPECT_EQ(Count(shown, "Stopped"), 1) << shown;
    EXPECT_NE(shown.find("That's All Folks!!!!"), std::string::npos) << shown;
    EXPECT_TRUE(FileExists("OUT.BBS"));
  });
}

// A resize to 40 by 12 in the middle of a run paints what fits, nothing past
// the edge and without scrolling; back at 80 by 25 the whole screen returns.
TEST(JobControlTest, ResizeInTheMiddleOfARun) {
  if (!ShellsAvailable())
    GTEST_SKIP() << "needs tmux, bash and dash";
  WithEachShell([](ShellRun& run) {
    Console expected = ExpectedFinalScreen();
    ASSERT_TRUE(run.StartInFront());
    run.pane.Tmux("resize-window -t dayscan -x 40 -y 12");
    Console small = WaitForWhatFits(run.pane, expected);
    EXPECT_EQ(run.pane.Show("#{window_width}x#{window_height}"), "40x12");
    for (int c : {4, 5, 6, 28, 29, 30})
      EXPECT_EQ(small.at(8, c), expected.at(8, c)) << "row 8, column " << c;
    run.pane.Tmux("resize-window -t dayscan -x 80 -y 25");
    ASSERT_TRUE(WaitForPromptBelowScreen(run.pane));
    Console final_screen = run.pane.Screen();
    run.Finish("true");
    run.ExpectModesAsBefore();
    ExpectSameCells(final_screen, expected, 11, kColumns);
  });
}

// A job in the background is not told of a resize, and bash's fg does not
// tell a running job that it is in front again: the program finds both out
// for itself and paints what fits.
TEST(JobControlTest, ResizedInTheBackgroundThenBroughtToTheFront) {
  if (!ShellsAvailable())
    GTEST_SKIP() << "needs tmux, bash and dash";
  WithEachShell([](ShellRun& run) {
    Console expected = ExpectedFinalScreen();
    TypeLine(run.pane, run.program + " &");
    run.pane.Tmux("resize-window -t dayscan -x 40 -y 12");
    TypeLine(run.pane, "fg");
    WaitForWhatFits(run.pane, expected);
    ASSERT_TRUE(WaitForPromptBelowScreen(run.pane));
    // stty -a tells the size too.
    run.pane.Tmux("resize-window -t dayscan -x 80 -y 25");
    run.Finish("true");
    run.ExpectModesAsBefore();
  });
}

// With its output a pipe that is closed before the end, the run is not ended
// by the signal but fails, and the terminal is as before.
TEST(JobControlTest, PipeClosedBeforeTheFinalWrite) {
  if (!ShellsAvailable())
    GTEST_SKIP() << "needs tmux, bash and dash";
  WithEachShell([](ShellRun& run) {
    TypeLine(run.pane,
             "{ " + run.program + "; echo $? > status.txt; } | true; stty -a > after.txt");
    ASSERT_TRUE(WaitForLine("status.txt"));
    ASSERT_TRUE(WaitForLine("after.txt"));
    // The signal does not end it: the failed write is reported.
    EXPECT_EQ(ReadFile("status.txt"), "1\n");
    run.ExpectModesAsBefore();
    EXPECT_TRUE(FileExists("OUT.BBS"));
  });
}

// The viewer stopped at its pause: the shell gets its modes, and after fg a
// key goes on to the next page without showing.
TEST(JobControlTest, ViewerStoppedAtThePause) {
  if (!ShellsAvailable())
    GTEST_SKIP() << "needs tmux, bash and dash";
  WithEachShell([](ShellRun& run) {
    WriteFile("view.bbs", "@0F@first page\r\n@PAUSE@\r\n@07@second page\r\n");
    TypeLine(run.pane, "bin/bbsview view.bbs");
    ASSERT_TRUE(run.pane.WaitForText("first page"));
    run.Stop();
    TypeLine(run.pane, "fg");
    // Held again once fg has brought it to the front.
    EXPECT_TRUE(WaitUntil([&] { return HasFlag(PaneModes(run.pane), "-icanon"); }));
    EXPECT_TRUE(HasFlag(PaneModes(run.pane), "-echo"));
    run.pane.Tmux("send-keys -t dayscan -l j");
    ASSERT_TRUE(run.pane.WaitForText("second page"));
    run.Finish("true");
    run.ExpectModesAsBefore();
    std::string shown = PaneText(run.pane);
    EXPECT_EQ(shown.find('j'), std::string::npos) << shown;
  });
}

}  // namespace

}  // namespace dayscan
