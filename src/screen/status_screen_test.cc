/*
 * Compares the whole screen, characters and colours, with an expected picture after each sequence
 * of calls. DrawnScreen builds the bare picture, and each test lays over it with Put just the
 * cells it expects to differ, so a stray change elsewhere fails too. Console state carries over
 * from call to call, so the tests take a fresh Console for each case and draw the screen before
 * they show a field. The last test goes through a complete run in a temporary directory instead of
 * calling the screen functions itself.
 */
#include "screen/status_screen.h"

#include <gtest/gtest.h>
#include <cstddef>

#include <utility>
#include <vector>

#include "platform/console/console.h"
#include "state/run_state.h"
#include "testing/test_terminal.h"
#include "testing/test_util.h"

namespace dayscan {

namespace {

std::string Blanks(int count) {
  return std::string(static_cast<std::size_t>(count), ' ');
}

// The status screen right after it is drawn, without a status text.
ExpectedScreen DrawnScreen() {
  // Starts as blanks in 7 on 0, so rows that no Put below touches are expected to be empty in that
  // colour. Later Puts win over earlier ones, which lets the small boxes be laid over the main
  // one.
  ExpectedScreen screen(7, 0);
  // Title bar with its shadow.
  screen.Put(2, 8, " ", 3, 1)
      .Put(2, 9, " DAYSCAN v2.00 - Today's Callers Bulletin for WILDCAT! BBS ", 15, 1)
      .Put(2, 68, " ", 3, 1)
      .Put(2, 69, Cp437("▄"), 8, 0)
      .Put(3, 9, Cp437Times("▀", 61), 8, 0);
  // Main box with its shadow.
  screen.Put(5, 4, Cp437(" ┌") + Cp437Times("─", 11), 10, 1)
      .Put(5, 17, " The WILDCAT! v3.5+ Activity Log Scanner ", 0, 2)
      .Put(5, 58, Cp437Times("─", 13) + Cp437("┐ "), 10, 1)
      .Put(5, 73, Cp437("▄"), 8, 0);
  // Each row is 2 + 65 + 2 = 69 cells, columns 4 to 72, which leaves column 73 for the shadow.
  for (int row = 6; row <= 9; ++row)
    screen.Put(row, 4, Cp437(" │") + Blanks(65) + Cp437("│ "), 10, 1);
  screen.Put(10, 4, Cp437(" └") + Cp437Times("─", 65) + Cp437("┘ "), 10, 1);
  // The shadow starts as a half block on row 5 and is full from row 6 down.
  for (int row = 6; row <= 10; ++row)
    screen.Put(row, 73, Cp437("█"), 8, 0);
  // Shifted one column right of the box: 69 cells from column 5 end at column 73, under the side
  // shadow.
  screen.Put(11, 5, Cp437Times("▀", 69), 8, 0);
  // Caller box, log box and current status box.
  screen.Put(7, 6, Cp437("┌"), 3, 1)
      .Put(7, 7, " Scanning User Names ", 15, 1)
      .Put(7, 28, Cp437("┐"), 3, 1)
      .Put(7, 30, Cp437("┌──"), 3, 1)
      .Put(7, 33, " Log Open ", 15, 1)
      .Put(7, 43, Cp437("──┐"), 3, 1)
      .Put(7, 47, Cp437("┌───"), 3, 1)
      .Put(7, 51, " Current Status ", 15, 1)
      .Put(7, 67, Cp437("───┐"), 3, 1);
  // The blanks fix the room for each field: columns 7 to 27 for the caller, 31 to 44 for the log
  // and 48 to 69 for the status. The texts start one column further in, at 8, 32 and 49.
  screen.Put(8, 6, Cp437("│") + Blanks(21) + Cp437("│"), 3, 1)
      .Put(8, 30, Cp437("│") + Blanks(14) + Cp437("│"), 3, 1)
      .Put(8, 47, Cp437("│") + Blanks(22) + Cp437("│"), 3, 1);
  screen.Put(9, 6, Cp437("└") + Cp437Times("─", 21) + Cp437("┘"), 3, 1)
      .Put(9, 30, Cp437("└") + Cp437Times("─", 14) + Cp437("┘"), 3, 1)
      .Put(9, 47, Cp437("└") + Cp437Times("─", 22) + Cp437("┘"), 3, 1);
  return screen;
}

TEST(StatusScreenTest, DrawnWithTheFirstStatus) {
  Console console;
  DrawStatusScreen(console);
  ShowStatus(console, kStatusOpening);
  // The text is spelled out instead of taken from kStatusOpening, so a changed constant fails
  // here. Its closing blank counts as well: that cell must be 14 on 1, not the 3 on 1 of the empty
  // box.
  ExpectSameScreen(console, DrawnScreen().Put(8, 49, "Opening WILDCAT Logs ", 14, 1));
}

TEST(StatusScreenTest, ClearsWhatWasThere) {
  Console console;
  // A colour used nowhere in the expected picture, so a leftover cell shows even if its character
  // was blanked.
  SetColour(console, 12, 4);
  Print(console, "Initializing...", true);
  SetColour(console, 7, 0);
  DrawStatusScreen(console);
  ExpectSameScreen(console, DrawnScreen());
}

TEST(StatusScreenTest, EachStatusCoversTheOneBefore) {
  // Put writes only as many cells as the status has characters. If a status were shorter than
  // kStatusWriting and left its tail standing, those cells would differ from the blank box.
  for (const char* status : {kStatusOpening, kStatusReading, kStatusWriting, kStatusDone}) {
    SCOPED_TRACE(status);
    Console console;
    DrawStatusScreen(console);
    ShowStatus(console, kStatusWriting);
    ShowStatus(console, status);
    ExpectSameScreen(console, DrawnScreen().Put(8, 49, status, 14, 1));
  }
}

TEST(StatusScreenTest, LogName) {
  Console console;
  DrawStatusScreen(console);
  ShowLogName(console, "ACTIVITY.001");
  ShowLogName(console, "ACTIVITY.012");
  ExpectSameScreen(console, DrawnScreen().Put(8, 32, "ACTIVITY.012", 14, 1));
}

// The field is 20 cells wide: shorter names are filled up with blanks, longer ones cut, and
// leading blanks kept.
TEST(StatusScreenTest, CallerName) {
  struct NameCase {
    const char* before;  // a name shown first, or null
    std::string name;
    std::string field;  // columns 8 to 27
  };
  // For example, the 21 letters A to U lose the U, while SHORT needs 15 blanks to wipe out the 20
  // letters shown before it. An empty name still colours all 20 cells 14 on 1.
  const NameCase cases[] = {
      {nullptr, "JOHN DOE ", "JOHN DOE            "},
      {"ABCDEFGHIJKLMNOPQRST", "SHORT", "SHORT               "},
      {nullptr, "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
      {nullptr, "ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQRST"},
      {nullptr, "A NAME OF TWENTY-FIVE CHARS", "A NAME OF TWENTY-FIV"},
      {nullptr, " LEADING BLANK", " LEADING BLANK      "},
      {"SOMEONE", "", Blanks(20)},
      // Control bytes are cells like any other; the terminal shows their glyphs.
      {nullptr, std::string("ESC") + kEsc + "BEL" + kBel,
       std::string("ESC") + kEsc + "BEL" + kBel + Blanks(12)},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    Console console;
    DrawStatusScreen(console);
    if (c.before)
      ShowCallerName(console, c.before);
    ShowCallerName(console, c.name);
    ExpectSameScreen(console, DrawnScreen().Put(8, 8, c.field, 14, 1));
  }
}

TEST(StatusScreenTest, Leave) {
  Console console;
  std::vector<int> pauses;
  ConsoleOps ops;
  // Records the seconds instead of sleeping. The lambda holds a reference, so pauses must live as
  // long as the console may still pause.
  ops.pause = [&pauses](int seconds) { pauses.push_back(seconds); };
  AttachConsoleOps(console, std::move(ops));
  DrawStatusScreen(console);
  ShowStatus(console, kStatusWriting);
  LeaveStatusScreen(console);
  ExpectSameScreen(console, DrawnScreen().Put(8, 49, "That's All Folks!!!! ", 14, 1));
  // Exactly one pause, of one second; a second pause would make the vector longer.
  EXPECT_EQ(pauses, std::vector<int>{1});
  // Row 12 is the first one below the box's shadow, and the colour is back to 7 on 0, so what is
  // printed next starts clear of the picture.
  EXPECT_EQ(console.row, 12);
  EXPECT_EQ(console.column, 1);
  EXPECT_EQ(console.fore, 7);
  EXPECT_EQ(console.back, 0);
}

// The whole run in-process: the screen it ends with.
struct RunCase {
  const char* name;
  const char* node_count;
  std::vector<std::pair<std::string, std::string>> logs;  // file name, content
  const char* log_name;                                   // the last one shown
  int status;
  const char* cause;  // the line below the status screen
};

TEST(StatusScreenTest, AtTheEndOfARun) {
  const RunCase cases[] = {
      {"two nodes, the first log missing",
       "2",
       {{"ACTIVITY.002", "no records\r\n"}},
       "ACTIVITY.002",
       0,
       ""},
      // A header line that cannot be cut finishes the bulletin at once, and
      // node 3 is not scanned.
      {"finished early by error recovery",
       "3",
       {{"ACTIVITY.001", "\r\n"},
        {"ACTIVITY.002", "------------------\r\n14[05 JOHN 1] - TOWN at 2400 on 06/14/94\r\n"}},
       "ACTIVITY.002",
       1,
       "ACTIVITY.002 line 2: caller record without \"[\"; node 3 not scanned"},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Comes before the board is written, because it changes the current directory: relative names
    // such as OUT then belong to this case alone.
    ScopedTempDir dir;
    WriteBoard(c.node_count, c.logs);
    Console console;
    EXPECT_EQ(RunInProcess(console, "OUT"), c.status);
    // An empty cause puts no cells, so for the clean run row 12 must be blank.
    ExpectSameScreen(console, DrawnScreen()
                                  .Put(8, 32, c.log_name, 14, 1)
                                  .Put(8, 49, "That's All Folks!!!! ", 14, 1)
                                  .Put(12, 1, c.cause, 7, 0));
    // The cause takes up row 12 and moves the cursor on to 13; without one the cursor stays at 12.
    EXPECT_EQ(console.row, c.status == 0 ? 12 : 13);
    EXPECT_EQ(console.column, 1);
    EXPECT_EQ(console.fore, 7);
    EXPECT_EQ(console.back, 0);
  }
}

}  // namespace

}  // namespace dayscan
