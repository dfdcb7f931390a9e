// The viewer in a real terminal: paging a tall bulletin a screen at a time,
// the prompt at "@PAUSE@", a resized terminal, and output to pipes and
// files, which never waits and never touches the terminal's modes.

#include <gtest/gtest.h>
#include <cstddef>
#include <string>
#include <vector>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

#include "platform/console/console.h"
#include "testing/test_shell.h"
#include "testing/test_terminal.h"
#include "testing/test_util.h"
#include "view/bulletin_grid.h"
#include "view/bulletin_pager.h"

namespace dayscan {

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

std::string WorkedExample() {
  return ReadFile(std::string(DAYSCAN_SOURCE_DIR) + "/src/bulletin/testdata/worked_example.bbs");
}

// The worked example's bulletin with 200 callers in place of its three.
std::string TallBulletin() {
  std::string example = WorkedExample();
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < example.size();) {
    std::size_t end = example.find("\r\n", at);
    lines.push_back(example.substr(at, end - at));
    at = end + 2;
  }
  std::string bulletin;
  for (int n = 0; n < 4; ++n)
    bulletin += lines[n] + "\r\n";
  for (int n = 1; n <= 200; ++n) {
    std::string line = lines[4];
    std::string number = std::to_string(n);
    line.replace(line.find("NIGHT OWL "), 10,
                 "CALLER " + std::string(3 - number.size(), '0') + number);
    bulletin += line + "\r\n";
  }
  for (std::size_t n = 7; n < lines.size(); ++n)
    bulletin += lines[n] + "\r\n";
  return bulletin;
}

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The rows of the bulletin as the terminal shows them, without colours.
std::vector<std::string> BulletinRows(const std::string& bulletin) {
  std::vector<std::string> rows;
  for (const GridRow& row : LayOutBulletin(bulletin).rows)
    rows.push_back(Trimmed(RowGlyphs(row)));
  return rows;
}

// The pane's rows, without trailing blanks.
std::vector<std::string> PaneRows(TmuxPane& pane, int rows) {
  std::vector<std::string> shown = Lines(pane.Tmux("capture-pane -p -t dayscan"));
  shown.resize(rows);
  for (std::string& row : shown)
    row = Trimmed(row);
  return shown;
}

// Rows first to first + count - 1 of the bulletin above the prompt.
std::vector<std::string> Page(const std::vector<std::string>& bulletin, std::size_t first,
                              int count, const std::string& prompt) {
  std::vector<std::string> page(bulletin.begin() + first, bulletin.begin() + first + count);
  page.push_back(prompt);
  return page;
}

// Waits until the pane shows `expected`, a minute at most; true when it did.
bool WaitForRows(TmuxPane& pane, const std::vector<std::string>& expected) {
  return WaitUntil([&] { return PaneRows(pane, static_cast<int>(expected.size())) == expected; });
}

// The viewer in a pane, between two `stty -a`, its status in status.txt.
std::string ViewerCommand(const std::string& arguments) {
  return "exec 2>/dev/null; trap : INT; stty -a > before.txt; sh -c " +
         ShellQuote("exec " + ShellQuote(BBSVIEW_EXE) + " " + arguments) +
         "; echo $? > status.txt; stty -a > after.txt";
}

struct PagingCase {
  int rows;              // of the pane
  const char* last_key;  // as send-keys takes it, to end the view
  const char* status;
  bool to_the_end;  // the last key shows the rest
};

TEST(ViewerTerminalTest, PagesATallBulletin) {
  if (!TmuxAvailable())
    GTEST_SKIP() << "needs tmux, run from a POSIX shell";
  const PagingCase cases[] = {
      {25, "q", "0", false}, {24, "C-c", "130", false}, {25, "=", "0", true}};
  const std::string bulletin = TallBulletin();
  const std::vector<std::string> rows = BulletinRows(bulletin);
  for (const PagingCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows");
    ScopedTempDir dir;
    WriteFile("TODAY.BBS", bulletin);
    TmuxPane pane(dir.path, ViewerCommand("TODAY.BBS"), c.rows);
    pane.Start();
    const int lines = c.rows - 1;
    // The first screen, the prompt on the last row in white on blue.
    ASSERT_TRUE(WaitForRows(pane, Page(rows, 0, lines, kMorePrompt)));
    Console screen = pane.Screen();
    EXPECT_EQ(DescribeRow(screen, 5).substr(0, 18), "{15/0}1   {14/0}CA");
    EXPECT_EQ(DescribeRow(screen, c.rows).substr(0, 10), "{15/1}More");
    // Enter: one line on; Space: a page on.
    pane.Tmux("send-keys -t dayscan Enter");
    ASSERT_TRUE(WaitForRows(pane, Page(rows, 1, lines, kMorePrompt)));
    pane.Tmux("send-keys -t dayscan Space");
    ASSERT_TRUE(WaitForRows(pane, Page(rows, 1 + lines, lines, kMorePrompt)));
    // Stop.
    pane.Tmux("send-keys -t dayscan " + std::string(c.last_key));
    ASSERT_TRUE(pane.WaitForEnd());
    EXPECT_EQ(ReadFile("status.txt"), std::string(c.status) + "\n");
    EXPECT_EQ(ReadFile("after.txt"), ReadFile("before.txt"));
    std::vector<std::string> shown = PaneRows(pane, c.rows);
    if (c.to_the_end) {
      // The footer, the empty row after the pause, the cursor below it.
      EXPECT_EQ(shown[c.rows - 3], rows[rows.size() - 2]);
      EXPECT_EQ(pane.Show("#{cursor_y} #{cursor_x}"), std::to_string(c.rows - 1) + " 0");
    } else {
      // The page stays; Q takes the prompt away.
      EXPECT_EQ(shown[lines - 1], rows[2 * lines]);
      EXPECT_EQ(shown[lines], c.status == std::string("0") ? "" : kMorePrompt);
    }
  }
}

TEST(ViewerTerminalTest, RedrawsWhenTheTerminalIsResized) {
  if (!TmuxAvailable())
    GTEST_SKIP() << "needs tmux, run from a POSIX shell";
  ScopedTempDir dir;
  const std::string bulletin = TallBulletin();
  const std::vector<std::string> rows = BulletinRows(bulletin);
  WriteFile("TODAY.BBS", bulletin);
  TmuxPane pane(dir.path, ViewerCommand("TODAY.BBS"));
  pane.Start();
  ASSERT_TRUE(WaitForRows(pane, Page(rows, 0, 24, kMorePrompt)));
  pane.Tmux("resize-window -t dayscan -y 20");
  // The last 19 rows shown, and the prompt on the new last row.
  ASSERT_TRUE(WaitForRows(pane, Page(rows, 5, 19, kMorePrompt)));
  pane.Tmux("send-keys -t dayscan Space");
  ASSERT_TRUE(WaitForRows(pane, Page(rows, 24, 19, kMorePrompt)));
  pane.Tmux("send-keys -t dayscan q");
  ASSERT_TRUE(pane.WaitForEnd());
  // The modes as before; only the size line tells the new size.
  auto modes = [](const std::string& stty) { return stty.substr(stty.find('\n')); };
  EXPECT_EQ(modes(ReadFile("after.txt")), modes(ReadFile("before.txt")));
}

struct PauseCase {
  const char* name;
  const char* key;     // sent to the pane at the pause, as send-keys takes it
  const char* status;  // the viewer's exit status
  bool shows_rest;     // the page after the pause is drawn
};

// At "@PAUSE@" a short prompt; the key never shows, and the terminal is as
// before whether the view goes on, stops or is interrupted.
TEST(ViewerTerminalTest, PromptsAtThePause) {
  if (!TmuxAvailable())
    GTEST_SKIP() << "needs tmux, run from a POSIX shell";
  const PauseCase cases[] = {
      {"a key goes on", "-l x", "0", true},
      {"q stops", "-l q", "0", false},
      {"Ctrl-C at the pause", "C-c", "130", false},
  };
  for (const PauseCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    WriteFile("view.bbs", "@0F@first page\r\n@PAUSE@\r\n@07@second page\r\n");
    TmuxPane pane(dir.path, ViewerCommand("view.bbs"));
    pane.Start();
    ASSERT_TRUE(WaitForRows(pane, {"first page", kPausePrompt}));
    pane.Tmux("send-keys -t dayscan " + std::string(c.key));
    ASSERT_TRUE(pane.WaitForEnd());
    EXPECT_EQ(ReadFile("status.txt"), std::string(c.status) + "\n");
    EXPECT_EQ(ReadFile("after.txt"), ReadFile("before.txt"));
    std::vector<std::string> shown = PaneRows(pane, 3);
    EXPECT_EQ(shown[0], "first page");
    if (c.shows_rest) {
      EXPECT_EQ(shown[1] + "|" + shown[2], "|second page");
    } else if (c.status == std::string("0")) {
      EXPECT_EQ(shown[1], "");
    }
    EXPECT_EQ(pane.Tmux("capture-pane -p -t dayscan").find('x'), std::string::npos);
  }
}

// At a terminal colours are the default, unless the environment asks for
// none; asked for, they come anyway.
TEST(ViewerTerminalTest, ColoursAtTheTerminal) {
  if (!TmuxAvailable())
    GTEST_SKIP() << "needs tmux, run from a POSIX shell";
  struct Case {
    const char* command;
    const char* row;
  } cases[] = {
      {"", "{14/1}hi"},
      {"NO_COLOR=1", "{7/0}hi"},
      {"TERM=dumb", "{7/0}hi"},
      {"NO_COLOR=1 TERM=dumb", "{7/0}hi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ScopedTempDir dir;
    WriteFile("a.bbs", "@1E@hi\r\n");
    TmuxPane pane(dir.path, std::string(c.command) + " " + ShellQuote(BBSVIEW_EXE) + " a.bbs");
    pane.Start();
    ASSERT_TRUE(pane.WaitForEnd());
    EXPECT_EQ(DescribeRow(pane.Screen(), 1).substr(0, std::string(c.row).size()), c.row);
  }
}

// Under a shell's job control: Ctrl-Z at the prompt gives the shell its
// modes back, fg draws the page and the prompt again, and a view sent to
// the background never waits and never stops for the terminal.
TEST(ViewerTerminalTest, StoppedAndBroughtBackAndInTheBackground) {
  if (!TmuxAvailable() || RunCommand("command -v bash").status != 0)
    GTEST_SKIP() << "needs tmux and bash";
  ScopedTempDir dir;
  const std::string bulletin = TallBulletin();
  const std::vector<std::string> rows = BulletinRows(bulletin);
  WriteFile("TODAY.BBS", bulletin);
  TmuxPane pane(dir.path, InteractiveShell("bash"));
  pane.Start();
  ASSERT_TRUE(
      WaitUntil([&] { return pane.Tmux("capture-pane -p -t dayscan").rfind('$', 0) == 0; }));
  TypeLine(pane, "stty -a > before.txt");
  ASSERT_TRUE(WaitForLine("before.txt"));
  // The viewer alone on its line: the shell would go on with the rest of a
  // list once it stops.
  TypeLine(pane, ShellQuote(BBSVIEW_EXE) + " TODAY.BBS");
  ASSERT_TRUE(WaitForRows(pane, Page(rows, 0, 24, kMorePrompt)));
  pane.Tmux("send-keys -t dayscan C-z");
  ASSERT_TRUE(pane.WaitForText("Stopped"));
  TypeLine(pane, "stty -a > stopped.txt");
  ASSERT_TRUE(WaitForLine("stopped.txt"));
  EXPECT_EQ(ReadFile("stopped.txt"), ReadFile("before.txt"));
  TypeLine(pane, "fg");
  ASSERT_TRUE(WaitForRows(pane, Page(rows, 0, 24, kMorePrompt)));
  pane.Tmux("send-keys -t dayscan Space");
  ASSERT_TRUE(WaitForRows(pane, Page(rows, 24, 24, kMorePrompt)));
  pane.Tmux("send-keys -t dayscan q");
  TypeLine(pane, "echo $? > status.txt");
  ASSERT_TRUE(WaitForLine("status.txt"));
  EXPECT_EQ(ReadFile("status.txt"), "0\n");

  TypeLine(pane,
           ShellQuote(BBSVIEW_EXE) + " TODAY.BBS > /dev/null & wait $!; echo $? > background.txt");
  ASSERT_TRUE(WaitForLine("background.txt"));
  EXPECT_EQ(ReadFile("background.txt"), "0\n");
  TypeLine(pane, "stty -a > after.txt");
  ASSERT_TRUE(WaitForLine("after.txt"));
  EXPECT_EQ(ReadFile("after.txt"), ReadFile("before.txt"));
}

// The markers on the pane's rows, in their order: "B042" begins line 42 of
// the bulletin below and "E042" ends it.
std::vector<std::string> Markers(const std::vector<std::string>& rows) {
  std::vector<std::string> markers;
  for (const std::string& row : rows) {
    for (std::size_t at = row.find_first_of("BE"); at != std::string::npos;
         at = row.find_first_of("BE", at + 1)) {
      if (at + 4 <= row.size() && std::isdigit(static_cast<unsigned char>(row[at + 1])))
        markers.push_back(row.substr(at, 4));
    }
  }
  return markers;
}

int MarkerNumber(const std::string& marker) {
  return std::stoi(marker.substr(1));
}

// On a terminal narrower than the bulletin's lines, each line takes the rows
// it wraps to: paged with Space or with Enter, every line's beginning and
// end are shown, in order, the first line's included, and no screen shows
// anything twice.
TEST(ViewerTerminalTest, EveryLineShownAtAnyWidth) {
  if (!TmuxAvailable())
    GTEST_SKIP() << "needs tmux, run from a POSIX shell";
  std::string bulletin;
  std::vector<std::string> all;
  for (int n = 0; n < 100; ++n) {
    char number[4];
    std::snprintf(number, sizeof number, "%03d", n);
    bulletin += "@0E@B" + std::string(number) + std::string(71, '.') + "E" + number + "\r\n";
    all.push_back("B" + std::string(number));
    all.push_back("E" + std::string(number));
  }
  struct Case {
    int columns;
    int rows;
    const char* key;
  } cases[] = {{60, 20, "Space"}, {40, 12, "Space"}, {80, 25, "Space"},
               {60, 20, "Enter"}, {40, 12, "Enter"}, {80, 25, "Enter"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows) + " " + c.key);
    ScopedTempDir dir;
    WriteFile("TODAY.BBS", bulletin);
    TmuxPane pane(dir.path, ViewerCommand("TODAY.BBS"), c.rows);
    pane.Tmux("resize-window -t dayscan -x " + std::to_string(c.columns) + " -y " +
              std::to_string(c.rows));
    pane.Start();
    std::vector<std::string> seen;
    int last = -1;
    for (int screens = 0; screens < 200; ++screens) {
      std::vector<std::string> markers;
      bool ended = false;
      // The next screen: a prompt below rows past the last screen's, or the end.
      ASSERT_TRUE(WaitUntil([&] {
        ended = pane.ExitStatus() >= 0;
        std::vector<std::string> shown = PaneRows(pane, c.rows);
        bool prompt = shown.back().rfind("More?", 0) == 0;
        markers = Markers(shown);
        return ended || (prompt && !markers.empty() && MarkerNumber(markers.back()) > last);
      })) << pane.Tmux("capture-pane -p -t dayscan");
      for (std::size_t n = 1; n < markers.size(); ++n)
        EXPECT_LT(std::find(all.begin(), all.end(), markers[n - 1]),
                  std::find(all.begin(), all.end(), markers[n]))
            << "screen " << screens << ": " << markers[n - 1] << " before " << markers[n];
      for (const std::string& marker : markers) {
        if (std::find(seen.begin(), seen.end(), marker) == seen.end())
          seen.push_back(marker);
      }
      if (ended)
        break;
      last = MarkerNumber(markers.back());
      pane.Tmux("send-keys -t dayscan " + std::string(c.key));
    }
    EXPECT_EQ(seen, all);
    EXPECT_EQ(ReadFile("status.txt"), "0\n");
  }
}

// A terminal whose locale is not UTF-8 gets ASCII stand-ins for the glyphs;
// a pipe gets UTF-8 all the same.
TEST(ViewerTerminalTest, StandInsWhereTheLocaleIsNotUtf8) {
  if (!TmuxAvailable())
    GTEST_SKIP() << "needs tmux, run from a POSIX shell";
  ScopedTempDir dir;
  WriteFile("a.bbs", "\xC4\xC4\xB3\r\n");
  const std::string viewer = ShellQuote(BBSVIEW_EXE);
  TmuxPane pane(dir.path,
                "LC_ALL=C LANG=C " + viewer + " a.bbs; LC_ALL=C " + viewer + " a.bbs > piped.txt");
  pane.Start();
  ASSERT_TRUE(pane.WaitForEnd());
  EXPECT_EQ(PaneRows(pane, 1)[0], "--|");
  EXPECT_EQ(ReadFile("piped.txt"), "\u2500\u2500\u2502\n");
}

// Output to a pipe or a file never waits, holds no escape unless asked
// for, and leaves the terminal's modes alone; so does input that is not a
// terminal.
TEST(ViewerTerminalTest, PipesAndFilesNeverWait) {
  if (!TmuxAvailable())
    GTEST_SKIP() << "needs tmux, run from a POSIX shell";
  ScopedTempDir dir;
  const std::string bulletin = TallBulletin();
  WriteFile("TODAY.BBS", bulletin);
  const std::string viewer = ShellQuote(BBSVIEW_EXE);
  TmuxPane pane(dir.path, "stty -a > before.txt; " + viewer + " TODAY.BBS | head -3 > head.txt; " +
                              viewer + " TODAY.BBS > plain.txt; " + viewer +
                              " --color=always TODAY.BBS > colour.txt; " + viewer +
                              " TODAY.BBS < /dev/null > /dev/null; stty -a > after.txt");
  pane.Start();
  ASSERT_TRUE(pane.WaitForEnd());
  EXPECT_EQ(ReadFile("after.txt"), ReadFile("before.txt"));

  std::string expected;
  for (const GridRow& row : LayOutBulletin(bulletin).rows)
    expected += RowGlyphs(row) + "\n";
  std::vector<std::string> lines = Lines(expected);
  EXPECT_EQ(ReadFile("head.txt"), lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n");
  EXPECT_EQ(ReadFile("plain.txt"), expected);
  std::string colour = ReadFile("colour.txt");
  EXPECT_NE(colour.find(std::string(1, kEsc) + "[0;97;40m"), std::string::npos);
  EXPECT_EQ(ReadFile("plain.txt").find(kEsc), std::string::npos);
}

}  // namespace

}  // namespace dayscan
