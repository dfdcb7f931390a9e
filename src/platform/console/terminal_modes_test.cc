// The terminal is left as the program found it: after a normal end and
// after a signal mid-run, with the program's input on the pane's terminal.

#include <gtest/gtest.h>
#include <string>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/console/console.h"
#include "platform/console/terminal.h"
#include "platform/system/date.h"
#include "testing/test_shell.h"
#include "testing/test_terminal.h"
#include "testing/test_util.h"

namespace dayscan {

namespace {

enum class Ending {
  kNormal,     // without a signal
  kInterrupt,  // Ctrl-C mid-run
  kKill,       // the case's signal sent mid-run
};

struct ModesCase {
  const char* name;
  const char* before_program;  // sh commands run just before the program
  Ending ending;
  const char* signal_name;  // for kKill, as kill(1) takes it
  const char* status;       // the program's exit status
};

TEST(TerminalModesTest, RestoredAtEveryEnd) {
  if (!TmuxAvailable())
    GTEST_SKIP() << "needs tmux, run from a POSIX shell";
  const std::string keys(300, 'x');
  const ModesCase cases[] = {
      {"normal end", "", Ending::kNormal, "", "0"},
      {"SIGINT from the keyboard", "", Ending::kInterrupt, "", "130"},
      {"SIGTERM", "", Ending::kKill, "TERM", "143"},
      {"SIGHUP", "", Ending::kKill, "HUP", "129"},
      // The faults put the terminal back too, then end as they would.
      {"SIGABRT", "ulimit -c 0; ", Ending::kKill, "ABRT", "134"},
      {"SIGSEGV", "ulimit -c 0; ", Ending::kKill, "SEGV", "139"},
      {"SIGBUS", "ulimit -c 0; ", Ending::kKill, "BUS", "135"},
      {"SIGFPE", "ulimit -c 0; ", Ending::kKill, "FPE", "136"},
      {"SIGILL", "ulimit -c 0; ", Ending::kKill, "ILL", "132"},
      // What the caller ignores stays ignored, as under nohup.
      {"SIGINT ignored by the caller", "trap '' INT; ", Ending::kInterrupt, "", "0"},
      {"SIGHUP ignored by the caller", "trap '' HUP; ", Ending::kKill, "HUP", "0"},
  };
  for (const ModesCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    WriteBoard("2", {});
    // The pane's shell outlives Ctrl-C to take the modes after the program,
    // and keeps its report of the signal off the screen.
    std::string program = "sh -c " +
                          ShellQuote(std::string(c.before_program) + "echo $$ > pid.txt; exec " +
                                     ShellQuote(DAYSCAN_EXE) + " OUT") +
                          " 2>&3";
    TmuxPane pane(dir.path, "exec 3>&2 2>/dev/null; trap : INT; stty -a > before.txt; " + program +
                                "; echo $? > status.txt; stty -a > after.txt");
    // Keys typed ahead end the pauses: all of them, or only the first, so
    // that the status screen comes at once and stays for three seconds.
    pane.Tmux("send-keys -t dayscan -l " + (c.ending == Ending::kNormal ? keys : "x"));
    pane.Start();
    if (c.ending != Ending::kNormal) {
      ASSERT_TRUE(pane.WaitForText("Activity Log Scanner"));
      std::string modes = RunCommand("stty -a -F " + pane.Show("#{pane_tty}")).output;
      EXPECT_TRUE(HasFlag(modes, "-icanon")) << modes;
      EXPECT_TRUE(HasFlag(modes, "-echo")) << modes;
      EXPECT_EQ(pane.Show("#{wrap_flag}"), "0");
      if (c.ending == Ending::kInterrupt)
        pane.Tmux("send-keys -t dayscan C-c");
      else
        RunCommand("kill -" + std::string(c.signal_name) + " " +
                   std::to_string(std::stoi(ReadFile("pid.txt"))));
      // Keys for a run that goes on; after an end they would be echoed.
      if (c.status == std::string("0"))
        pane.Tmux("send-keys -t dayscan -l " + keys);
    }
    ASSERT_TRUE(pane.WaitForEnd());
    EXPECT_EQ(ReadFile("status.txt"), std::string(c.status) + "\n");
    std::string before = ReadFile("before.txt");
    EXPECT_TRUE(HasFlag(before, "icanon")) << before;
    EXPECT_EQ(ReadFile("after.txt"), before);
    EXPECT_EQ(pane.Show("#{wrap_flag}"), "1");
    EXPECT_EQ(pane.Show("#{cursor_y} #{cursor_x}"), "11 0");
  }
}

// The viewer, waiting at its prompt in a tall bulletin, puts the terminal
// back at every signal that ends it, and ends by that signal.
TEST(TerminalModesTest, ViewerRestoredAtEverySignal) {
  if (!TmuxAvailable())
    GTEST_SKIP() << "needs tmux, run from a POSIX shell";
  // As kill(1) takes them, with the status that each gives on Linux.
  const std::pair<const char*, int> signals[] = {
      {"TERM", 143}, {"HUP", 129},  {"QUIT", 131}, {"USR1", 138},   {"USR2", 140},
      {"ALRM", 142}, {"XFSZ", 153}, {"XCPU", 152}, {"VTALRM", 154}, {"PROF", 155},
      {"PWR", 158},  {"SYS", 159},  {"TRAP", 133}, {"IO", 157},     {"SEGV", 139}};
  for (const auto& [signal_name, status] : signals) {
    SCOPED_TRACE(signal_name);
    ScopedTempDir dir;
    std::string bulletin;
    for (int line = 1; line <= 100; ++line)
      bulletin += "line " + std::to_string(line) + "\r\n";
    WriteFile("TODAY.BBS", bulletin);
    TmuxPane pane(dir.path, "exec 2>/dev/null; stty -a > before.txt; sh -c " +
                                ShellQuote("ulimit -c 0; echo $$ > pid.txt; exec " +
                                           ShellQuote(BBSVIEW_EXE) + " TODAY.BBS") +
                                "; echo $? > status.txt; stty -a > after.txt");
    pane.Start();
    ASSERT_TRUE(pane.WaitForText("line 20"));
    EXPECT_TRUE(HasFlag(RunCommand("stty -a -F " + pane.Show("#{pane_tty}")).output, "-icanon"));
    RunCommand("kill -" + std::string(signal_name) + " " +
               std::to_string(std::stoi(ReadFile("pid.txt"))));
    ASSERT_TRUE(pane.WaitForEnd());
    EXPECT_EQ(ReadFile("after.txt"), ReadFile("before.txt"));
    EXPECT_EQ(pane.Show("#{wrap_flag}"), "1");
    EXPECT_EQ(ReadFile("status.txt"), std::to_string(status) + "\n");
  }
}

struct KeysCase {
  const char* name;
  const char* redirection;  // of the program's input or output
  bool draws;
  const char* left;  // the line that the shell reads after the program
};

// Keys typed during a run are the program's where it draws: they never show
// on its screen and do not reach the shell, even with input from elsewhere.
// Where it does not draw, the terminal's type-ahead is left to the shell.
TEST(TerminalModesTest, KeysAreTheProgramsOnlyWhereItDraws) {
  if (!TmuxAvailable())
    GTEST_SKIP() << "needs tmux, run from a POSIX shell";
  const KeysCase cases[] = {
      {"input from /dev/null, output on the terminal", " </dev/null", true, "k"},
      {"input from the terminal, output to a file", " >log.txt", false, "jjjj"},
  };
  for (const KeysCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    WriteBoard("2", {});
    TmuxPane pane(dir.path, "stty -a > before.txt; " + ShellQuote(DAYSCAN_EXE) + " OUT" +
                                c.redirection +
                                "; stty -a > after.txt; read line; echo \"$line\" > left.txt");
    pane.Start();
    // Mid-run: the bulletin is begun once the status screen is up.
    if (c.draws) {
      ASSERT_TRUE(pane.WaitForText("Activity Log Scanner"));
    }
    ASSERT_TRUE(WaitUntil([] { return FileExists("OUT.BBS"); }));
    pane.Tmux("send-keys -t dayscan -l jjjj");
    pane.Tmux("send-keys -t dayscan Enter");
    ASSERT_TRUE(WaitForLine("after.txt"));
    Console shown = pane.Screen();
    pane.Tmux("send-keys -t dayscan -l k");
    pane.Tmux("send-keys -t dayscan Enter");
    ASSERT_TRUE(pane.WaitForEnd());
    EXPECT_EQ(ReadFile("left.txt"), std::string(c.left) + "\n");
    EXPECT_EQ(ReadFile("after.txt"), ReadFile("before.txt"));
    if (c.draws) {
      ExpectedScreen expected;
      RunInProcess(expected.console, "OUT", LocalDate());
      for (int r = 1; r <= 11; ++r)
        EXPECT_EQ(RowText(shown, r), RowText(expected.console, r)) << "row " << r;
    }
  }
}

// Whatever escapes the run, the terminal comes back as it was: the program
// run in the pane draws a screen with its keys held, then throws.
TEST(TerminalModesTest, GuardPutsTheTerminalBack) {
  if (!TmuxAvailable())
    GTEST_SKIP() << "needs tmux, run from a POSIX shell";
  ScopedTempDir dir;
  TmuxPane pane(dir.path, "stty -a > before.txt; " + ShellQuote(TERMINAL_GUARD_CHILD_EXE) +
                              "; stty -a > after.txt");
  pane.Start();
  ASSERT_TRUE(pane.WaitForEnd());
  EXPECT_EQ(pane.ExitStatus(), 0);
  std::string before = ReadFile("before.txt");
  EXPECT_TRUE(HasFlag(before, "icanon")) << before;
  EXPECT_EQ(ReadFile("after.txt"), before);
  EXPECT_EQ(pane.Show("#{wrap_flag}"), "1");
}

}  // namespace

}  // namespace dayscan
