// The terminal is left as the program found it: after a normal end and
// after a signal mid-run, with the program's input on the pane's terminal.

#include <gtest/gtest.h>

#include <sstream>

#include "screen/screen_test_util.h"
#include "test_util.h"

namespace dayscan {

namespace {

bool HasFlag(const std::string& stty_output, const std::string& flag) {
  std::istringstream words(stty_output);
  for (std::string word; words >> word;)
    if (word == flag || word == flag + ";")
      return true;
  return false;
}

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
  const char* status;  // the program's exit status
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
    std::string program = "sh -c " + ShellQuote(std::string(c.before_program) +
                                                 "echo $$ > pid.txt; exec " +
                                                 ShellQuote(DAYSCAN_EXE) + " OUT") +
                          " 2>&3";
    TmuxPane pane(dir.path, "exec 3>&2 2>/dev/null; trap : INT; stty -a > before.txt; " +
                                program + "; echo $? > status.txt; stty -a > after.txt");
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

}  // namespace

}  // namespace dayscan
