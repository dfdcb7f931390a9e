/*
 * Runs whole bulletins through ShowGrid on a scripted terminal and compares the text written,
 * prompts and erasures included, with an expected string. A test builds a ScriptedPager from a
 * size and a list of keys, lays its bulletin out with LayOutBulletin, and reads the result from
 * the collected output. The expected text is pieced together from the same prompt constants the
 * pager uses, so a misplaced prompt or a lost row shows as a difference. The pager keeps its state
 * between bulletins, so a test that shows two on one ScriptedPager also checks what carries over.
 */
#include "view/bulletin_pager.h"

#include <gtest/gtest.h>
#include <utility>

#include <algorithm>
#include <vector>

#include "platform/console/terminal.h"
#include "view/bulletin_grid.h"

namespace dayscan {
namespace {

// Cursor to the top left, then erase the whole display.
constexpr char kClearScreen[] = "\x1b[H\x1b[2J";

// A bulletin of `count` rows "row 1", "row 2", ...
std::string Rows(int count) {
  std::string text;
  for (int n = 1; n <= count; ++n)
    text += "row " + std::to_string(n) + "\r\n";
  return text;
}

// Both ends are included, so Shown(5, 5) is one row. Rows end in a bare newline here, where the
// bulletin's own end in CR LF.
std::string Shown(int first, int last) {
  std::string text;
  for (int n = first; n <= last; ++n)
    text += "row " + std::to_string(n) + "\n";
  return text;
}

// The prompt is blanked with spaces between two carriage returns, which leaves the cursor in the
// first column for the next row.
std::string Erased(std::string_view prompt) {
  return "\r" + std::string(prompt.size(), ' ') + "\r";
}

// A pager on a terminal of the given size, its keys scripted; every event
// after the script is the end of input.
struct ScriptedPager {
  // The callbacks hold `this`, so the object must stay where it was built: a copy's callbacks
  // would still use the original.
  ScriptedPager(int rows, int columns, std::vector<KeyEvent> script) : keys(std::move(script)) {
    pager.waits = true;
    pager.ops.write = [this](std::string_view text) {
      // Appended before the limit is checked, so the text of a failed write is still seen in
      // `output`.
      output += text;
      return output.size() <= most_output;
    };
    pager.ops.read_key = [this] {
      if (next == keys.size())
        return KeyEvent{};
      KeyEvent event = keys[next++];
      // The size changes only as the resize event is read, so the pager sees the old size up to
      // then and the new one after.
      if (event.kind == KeyEvent::Kind::kResize)
        size = resized;
      return event;
    };
    pager.ops.size = [this] { return size; };
    size = ScreenSize{rows, columns};
  }

  Pager pager;
  std::vector<KeyEvent> keys;
  std::size_t next = 0;
  ScreenSize size;
  ScreenSize resized;
  std::string output;
  std::size_t most_output = std::string::npos;  // more fails the write
};

KeyEvent Key(char key) {
  return KeyEvent{KeyEvent::Kind::kKey, key};
}

TEST(BulletinPagerTest, AScreenAtATime) {
  const std::string more = kMorePrompt;
  struct Case {
    const char* name;
    std::vector<KeyEvent> keys;
    bool shown_all;
    std::string output;
  } cases[] = {
      {"space, then y",
       {Key(' '), Key('y')},
       true,
       Shown(1, 4) + more + Erased(more) + Shown(5, 8) + more + Erased(more) + Shown(9, 10)},
      {"enter shows one line",
       {Key('\r'), Key('q')},
       false,
       Shown(1, 4) + more + Erased(more) + Shown(5, 5) + more + Erased(more)},
      {"= shows the rest", {Key('=')}, true, Shown(1, 4) + more + Erased(more) + Shown(5, 10)},
      {"n stops", {Key('x'), Key('N')}, false, Shown(1, 4) + more + Erased(more)},
      {"the end of input stops", {}, false, Shown(1, 4) + more + Erased(more)},
  };
  for (const Case& c : cases) {
    // Five screen rows leave four for the bulletin, so ten rows come as 4, 4 and 2 when each
    // prompt is answered with a full page.
    ScriptedPager scripted(5, 80, c.keys);
    EXPECT_EQ(ShowGrid(scripted.pager, LayOutBulletin(Rows(10))), c.shown_all) << c.name;
    EXPECT_EQ(scripted.output, c.output) << c.name;
  }
}

// The first case shows that a pause starts a fresh page: two rows are already up, yet four more
// follow before the "more" prompt. An empty script also proves that no key was awaited, since a
// wait would leave its prompt in the output.
TEST(BulletinPagerTest, PausesWhereTheBulletinSays) {
  const std::string pause = kPausePrompt;
  const std::string more = kMorePrompt;
  struct Case {
    const char* name;
    std::string bulletin;
    std::vector<KeyEvent> keys;
    std::string output;
  } cases[] = {
      {"a key goes on, with a new page",
       Rows(2) + "@PAUSE@" + Rows(5),
       {Key('x'), Key(' ')},
       Shown(1, 2) + pause + Erased(pause) + Shown(1, 4) + more + Erased(more) + Shown(5, 5)},
      {"q stops", Rows(2) + "@PAUSE@" + Rows(1), {Key('q')}, Shown(1, 2) + pause + Erased(pause)},
      // Nothing to show after it: the view ends without a wait.
      {"at the end", Rows(2) + "@PAUSE@\r\n", {}, Shown(1, 2) + "\n"},
      {"non-stop passes pauses",
       Rows(5) + "@PAUSE@" + Rows(1),
       {Key('=')},
       Shown(1, 4) + more + Erased(more) + Shown(5, 5) + Shown(1, 1)},
      // Pauses with only empty rows between them wait when a row with cells
      // follows, each in its place; two with nothing between them, once.
      {"pauses before empty rows",
       "@PAUSE@\r\n@PAUSE@\r\nx\r\n",
       {Key('a'), Key('b')},
       pause + Erased(pause) + "\n" + pause + Erased(pause) + "\nx\n"},
      {"pauses before empty rows at the end", "@PAUSE@\r\n@PAUSE@\r\n\r\n", {}, "\n\n\n"},
      {"two pauses in one place",
       "a@PAUSE@@PAUSE@b\r\n",
       {Key('a')},
       pause + Erased(pause) + "ab\n"},
  };
  for (const Case& c : cases) {
    ScriptedPager scripted(5, 80, c.keys);
    ShowGrid(scripted.pager, LayOutBulletin(c.bulletin));
    EXPECT_EQ(scripted.output, c.output) << c.name;
  }
}

TEST(BulletinPagerTest, RowsWiderThanTheTerminalTakeMoreLines) {
  // 30 columns: each row of 40 cells takes two lines, so two rows fill the
  // four lines above the prompt.
  std::string wide(40, 'w');
  std::string bulletin = wide + "\r\n" + wide + "\r\n" + wide + "\r\n";
  ScriptedPager scripted(5, 30, {Key(' ')});
  ShowGrid(scripted.pager, LayOutBulletin(bulletin));
  // The prompt is cut to one cell less than the width, so it stays on one line and its erasure can
  // reach all of it.
  std::string more = std::string(kMorePrompt).substr(0, 29);
  EXPECT_EQ(scripted.output, wide + "\n" + wide + "\n" + more + Erased(more) + wide + "\n");
}

// At any width every row is shown once, in order, and no screen holds more
// lines than fit above the prompt: Space fills the screen with the rows
// that fit whole, Enter shows one row more.
TEST(BulletinPagerTest, EveryRowOnceAtAnyWidth) {
  std::string bulletin;
  // Each row is 76 letters and a three-digit number, 79 cells in all. The numbers run from 100 to
  // 199, so no two rows are alike and a repeated or missing one is noticed.
  for (int n = 0; n < 100; ++n)
    bulletin += std::string(76, 'a' + n % 26) + std::to_string(100 + n) + "\r\n";
  const BulletinGrid grid = LayOutBulletin(bulletin);
  struct Case {
    int rows;
    int columns;
    char key;
  } cases[] = {{20, 60, ' '},  {12, 40, ' '},  {25, 80, ' '}, {20, 60, '\r'},
               {12, 40, '\r'}, {25, 80, '\r'}, {5, 30, ' '}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows) + " key " +
                 std::to_string(c.key));
    // 200 keys outlast the prompts, at most one for each of the 100 rows, so the end of input is
    // never what stops the view.
    ScriptedPager scripted(c.rows, c.columns, std::vector<KeyEvent>(200, Key(c.key)));
    ASSERT_TRUE(ShowGrid(scripted.pager, grid));
    std::string more = std::string(kMorePrompt).substr(0, c.columns - 1);
    std::vector<std::string> screens;
    for (std::size_t at = 0;;) {
      // Splits the output at each prompt with its erasure; what follows the last prompt is the
      // final screen.
      std::size_t prompt = scripted.output.find(more + Erased(more), at);
      screens.push_back(scripted.output.substr(at, prompt - at));
      if (prompt == std::string::npos)
        break;
      at = prompt + more.size() + Erased(more).size();
    }
    std::string rows_shown;
    // Rounded up: 79 cells take 1 line at 80 columns, 2 at 60 or 40, and 3 at 30.
    const int lines_per_row = (79 + c.columns - 1) / c.columns;
    for (std::size_t n = 0; n < screens.size(); ++n) {
      SCOPED_TRACE("screen " + std::to_string(n));
      // Empty lines fill a screen down to the prompt on its last row.
      std::string& screen = screens[n];
      // One step past the last row's text and one past its newline; any newlines beyond that are
      // padding.
      std::size_t end = screen.find_last_not_of('\n') + 2;
      int padding = static_cast<int>(screen.size() - end);
      screen.resize(end);
      int rows = static_cast<int>(std::count(screen.begin(), screen.end(), '\n'));
      if (n + 1 == screens.size()) {
        EXPECT_EQ(padding, 0);
      } else if (n == 0 || c.key == ' ') {
        // At 20 by 60 there are 19 lines above the prompt: nine rows of two lines, and one line of
        // padding.
        EXPECT_EQ(rows, (c.rows - 1) / lines_per_row);
        EXPECT_EQ(rows * lines_per_row + padding, c.rows - 1);
      } else {
        // After Enter the prompt is already on the last row, so the one new row needs no padding,
        // even when it wraps.
        EXPECT_EQ(rows, 1);
        EXPECT_EQ(padding, 0);
      }
      rows_shown += screen;
    }
    std::string all;
    for (const GridRow& row : grid.rows)
      all += RowGlyphs(row) + "\n";
    EXPECT_EQ(rows_shown, all);
  }
}

// A failed write ends the view where it failed.
TEST(BulletinPagerTest, StopsWhenAWriteFails) {
  // The script is empty because nothing is read: with `waits` off the rows are written without
  // prompts.
  ScriptedPager scripted(5, 80, {});
  scripted.pager.waits = false;
  // The limit is exactly the first two rows, so the write of the third is the one that fails.
  scripted.most_output = Shown(1, 2).size();
  EXPECT_FALSE(ShowGrid(scripted.pager, LayOutBulletin(Rows(10))));
  EXPECT_EQ(scripted.output, Shown(1, 3));
  // The stop outlasts the bulletin: a second one returns false and writes nothing.
  EXPECT_FALSE(ShowGrid(scripted.pager, LayOutBulletin(Rows(1))));
  EXPECT_EQ(scripted.output, Shown(1, 3));
}

TEST(BulletinPagerTest, RedrawsAtTheNewSize) {
  // With four screen rows only three fit above the prompt, so rows 2 to 4 are redrawn. The first
  // prompt is not erased by itself, since clearing the screen removes it.
  ScriptedPager scripted(5, 80, {KeyEvent{KeyEvent::Kind::kResize}, Key('q')});
  scripted.resized = ScreenSize{4, 80};
  ShowGrid(scripted.pager, LayOutBulletin(Rows(10)));
  const std::string more = kMorePrompt;
  EXPECT_EQ(scripted.output, Shown(1, 4) + more + kClearScreen + Shown(2, 4) + more + Erased(more));
}

TEST(BulletinPagerTest, GoesOnFromOneBulletinToTheNext) {
  // The first bulletin uses three of the four lines, so the second gets one row in before the
  // prompt. A count restarted for each bulletin would show no prompt at all.
  ScriptedPager scripted(5, 80, {Key(' ')});
  EXPECT_TRUE(ShowGrid(scripted.pager, LayOutBulletin(Rows(3))));
  EXPECT_TRUE(ShowGrid(scripted.pager, LayOutBulletin(Rows(3))));
  const std::string more = kMorePrompt;
  EXPECT_EQ(scripted.output, Shown(1, 3) + Shown(1, 1) + more + Erased(more) + Shown(2, 3));
}

TEST(BulletinPagerTest, NeverWaitsWithoutATerminal) {
  // Eight rows would overrun the four lines, and the pause has a row after it, so both kinds of
  // prompt would appear if `waits` were on.
  ScriptedPager scripted(5, 80, {});
  scripted.pager.waits = false;
  EXPECT_TRUE(ShowGrid(scripted.pager, LayOutBulletin(Rows(8) + "@PAUSE@" + Rows(1))));
  EXPECT_EQ(scripted.output, Shown(1, 8) + Shown(1, 1));
}

}  // namespace
}  // namespace dayscan
