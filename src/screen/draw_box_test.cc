/*
 * Checks DrawBox against boxes spelled out as text, and checks what a call leaves behind in its
 * argument and in the console. Box builds plain parameters and the With helpers add a shadow or a
 * title; Frame, Shadow and CellRun describe the expected cells, which ScreenOf turns into a screen
 * to compare. Each test walks a table with a new Console per entry, so no cells carry over.
 * Entries of const tables are copied first, because DrawBox writes into the struct it is given.
 */
#include "screen/draw_box.h"

#include <gtest/gtest.h>
#include <string_view>
#include <utility>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/console/console.h"
#include "testing/test_terminal.h"
#include "testing/test_util.h"

namespace dayscan {

namespace {

// Colours the cases use: frame 3 on 1, shadow 8 on 0, title 15 on 1 (on the
// frame's background) or 15 on 2 (a background of its own).
constexpr int kFrameFore = 3, kFrameBack = 1;
constexpr int kShadowFore = 8, kShadowBack = 0;
constexpr int kTitleFore = 15, kTitleBack = 2;

// Without a margin the frame ends one column before right, so left 6 and right 29 cover columns 6
// to 28. With no_margin 0 a blank column is added on each side, and left 4 and right 71 cover 4 to
// 72. The shadow characters 219 and 223 are the full block and the upper half block of code page
// 437.
BoxParameters Box(float top, float left, float bottom, float right, int no_margin, int style) {
  return BoxParameters{.TopRow = top,
                       .LeftCol = left,
                       .BottomRow = bottom,
                       .RightCol = right,
                       .FrameFore = kFrameFore,
                       .FrameBack = kFrameBack,
                       .ShadowOn = 0,
                       .TitleOn = 0,
                       .TitleText = "",
                       .NoMargin = static_cast<std::int16_t>(no_margin),
                       .ShadowFore = kShadowFore,
                       .ShadowBack = kShadowBack,
                       .SideShadowChar = 219,
                       .ShadowWidth = 1,
                       .BottomShadowChar = 223,
                       .TitleFore = kTitleFore,
                       .TitleBack = -1,
                       .BoxStyle = static_cast<std::int16_t>(style)};
}

BoxParameters WithShadow(BoxParameters box) {
  box.ShadowOn = 1;
  return box;
}

// A title_back of -1 puts the title on the frame's background, between the style's title pieces
// where it has them. With kTitleBack the cases expect a blank in the title's own colours on both
// sides instead.
BoxParameters WithTitle(BoxParameters box, std::string title, int title_back) {
  box.TitleOn = 1;
  box.TitleText = std::move(title);
  box.TitleBack = static_cast<std::int16_t>(title_back);
  return box;
}

// A run of cells: glyphs in UTF-8 from (row, column) in the given colours.
struct CellRun {
  int row;
  int column;
  std::string glyphs;
  int fore;
  int back;
};

// A box glyph takes several bytes in UTF-8, so std::string's own repeat of a single char cannot
// build the run. A count of 0 or less gives an empty string.
std::string Times(std::string_view glyph, int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += glyph;
  return text;
}

CellRun Frame(int row, int column, std::string glyphs) {
  return CellRun{row, column, std::move(glyphs), kFrameFore, kFrameBack};
}

CellRun Shadow(int row, int column, std::string glyphs) {
  return CellRun{row, column, std::move(glyphs), kShadowFore, kShadowBack};
}

// Runs are put in list order, and cases with a title on a bar rely on the later run replacing the
// earlier one: the 11 blanks from column 70 come first, then the title from 65 to 80 goes over
// them.
ExpectedScreen ScreenOf(const std::vector<CellRun>& runs) {
  ExpectedScreen expected;
  for (const CellRun& run : runs)
    expected.Put(run.row, run.column, Cp437(run.glyphs), run.fore, run.back);
  return expected;
}

struct BoxCase {
  const char* name;
  BoxParameters box;
  std::vector<CellRun> cells;  // every other cell stays a blank in 7 on 0
};

TEST(DrawBoxTest, Cells) {
  // Between the corners lie right - left - 2 pieces: 71 - 4 - 2 = 65.
  const std::string dash65 = Times("─", 65);
  // Fractions are rounded only where a value is used, with ties to even. Rows 2.5, 3.5 and 4.5
  // become 2, 4 and 4, so the bottom edge replaces the side row and row 3 stays blank. In the same
  // way a left column of 2.5 starts at 2, and 10 - 2.5 - 2 = 5.5 gives 6 pieces between the
  // corners.
  const BoxCase cases[] = {
      {"box with margin and shadow",
       WithShadow(Box(5, 4, 10, 71, 0, 1)),
       {Frame(5, 4, " ┌" + dash65 + "┐ "), Frame(6, 4, " │" + Times(" ", 65) + "│ "),
        Frame(7, 4, " │" + Times(" ", 65) + "│ "), Frame(8, 4, " │" + Times(" ", 65) + "│ "),
        Frame(9, 4, " │" + Times(" ", 65) + "│ "), Frame(10, 4, " └" + dash65 + "┘ "),
        Shadow(5, 73, "▄"), Shadow(6, 73, "█"), Shadow(7, 73, "█"), Shadow(8, 73, "█"),
        Shadow(9, 73, "█"), Shadow(10, 73, "█"), Shadow(11, 5, Times("▀", 69))}},
      {"single-row bar with shadow: the bottom shadow covers the side shadow",
       WithShadow(Box(2, 8, 2, 69, 1, 1)),
       {Frame(2, 8, Times(" ", 61)), Shadow(2, 69, "▄"), Shadow(3, 9, Times("▀", 61))}},
      {"box without margin",
       Box(7, 6, 9, 29, 1, 1),
       {Frame(7, 6, "┌" + Times("─", 21) + "┐"), Frame(8, 6, "│" + Times(" ", 21) + "│"),
        Frame(9, 6, "└" + Times("─", 21) + "┘")}},
      {"title on a background of its own",
       WithTitle(Box(7, 30, 9, 46, 1, 1), "Log Open", kTitleBack),
       {Frame(7, 30, "┌──"), CellRun{7, 33, " Log Open ", kTitleFore, kTitleBack},
        Frame(7, 43, "──┐"), Frame(8, 30, "│" + Times(" ", 14) + "│"),
        Frame(9, 30, "└" + Times("─", 14) + "┘")}},
      {"title between the style's title pieces, start column 9.5 rounds to 10",
       WithTitle(Box(1, 1, 3, 21, 1, 1), "abc", -1),
       {Frame(1, 1, "┌" + Times("─", 8) + "┤ "), CellRun{1, 12, "abc", kTitleFore, kFrameBack},
        Frame(1, 15, " ├───┐"), Frame(2, 1, "│" + Times(" ", 18) + "│"),
        Frame(3, 1, "└" + Times("─", 18) + "┘")}},
      {"style without title pieces: the title one column further left",
       WithTitle(Box(1, 1, 3, 21, 1, 5), "abc", -1),
       {Frame(1, 1, "╒" + Times("═", 8) + " "), CellRun{1, 11, "abc", kTitleFore, kFrameBack},
        Frame(1, 14, " ═════╕"), Frame(2, 1, "│" + Times(" ", 18) + "│"),
        Frame(3, 1, "╘" + Times("═", 18) + "╛")}},
      {"single-row bar: blank title pieces whatever the style",
       WithTitle(Box(1, 1, 1, 21, 1, 5), "abc", -1),
       {Frame(1, 1, Times(" ", 20)), CellRun{1, 12, "abc", kTitleFore, kFrameBack}}},
      {"full width: no right-hand shadow, no cap, a bottom shadow of 79",
       WithShadow(Box(1, 1, 3, 80, 1, 1)),
       {Frame(1, 1, "┌" + Times("─", 78) + "┐"), Frame(2, 1, "│" + Times(" ", 78) + "│"),
        Frame(3, 1, "└" + Times("─", 78) + "┘"), Shadow(4, 2, Times("▀", 79))}},
      {"right column 78: the shadow covers the right-hand pieces",
       WithShadow(Box(1, 2, 3, 78, 0, 1)),
       {Frame(1, 2, " ┌" + Times("─", 74)), Shadow(1, 78, "▄"), Frame(1, 79, " "),
        Frame(2, 2, " │" + Times(" ", 74)), Shadow(2, 78, "█"), Frame(2, 79, " "),
        Frame(3, 2, " └" + Times("─", 74)), Shadow(3, 78, "█"), Frame(3, 79, " "),
        Shadow(4, 3, Times("▀", 78))}},
      {"bottom shadow of another character: no cap",
       [] {
         // The half-block cap at the top of the side shadow goes with a bottom shadow of 223, so
         // with 177 row 1 has no shadow at all.
         BoxParameters box = WithShadow(Box(1, 1, 3, 6, 1, 1));
         box.BottomShadowChar = 177;
         box.SideShadowChar = 176;
         // A width of 2 fills columns 6 and 7 beside the box and moves the bottom shadow two
         // columns right, to 3 to 7; it stays as long as the box is wide.
         box.ShadowWidth = 2;
         return box;
       }(),
       {Frame(1, 1, "┌───┐"), Frame(2, 1, "│   │"), Shadow(2, 6, "░░"), Frame(3, 1, "└───┘"),
        Shadow(3, 6, "░░"), Shadow(4, 3, "▒▒▒▒▒")}},
      {"columns and counts rounded when used, ties to even",
       WithTitle(Box(2, 2.5f, 4, 10, 1, 1), "ab", kTitleBack),
       {Frame(2, 2, "┌─"), CellRun{2, 4, " ab ", kTitleFore, kTitleBack}, Frame(2, 8, "─┐"),
        Frame(3, 2, "│      │"), Frame(4, 2, "└──────┘")}},
      {"rows rounded when used, ties to even: row 3 is never written",
       Box(2.5f, 1, 4.5f, 5, 1, 1),
       {Frame(2, 1, "┌──┐"), Frame(4, 1, "└──┘")}},
      {"title longer than the box runs over its corners",
       WithTitle(Box(1, 1, 3, 11, 1, 1), "ABCDEFGHIJKLMNO", -1),
       {CellRun{1, 1, "BCDEFGHIJKLMNO", kTitleFore, kFrameBack}, Frame(1, 15, " ├"),
        Frame(2, 1, "│        │"), Frame(3, 1, "└────────┘")}},
      {"title past column 80 goes on at the next row",
       WithTitle(Box(5, 70, 5, 80, 1, 1), "ABCDEFGHIJKLMNOPQRST", kTitleBack),
       {Frame(5, 70, Times(" ", 11)), CellRun{5, 65, " ABCDEFGHIJKLMNO", kTitleFore, kTitleBack},
        CellRun{6, 1, "PQRST ", kTitleFore, kTitleBack}}},
      {"on the last row the title stops at column 80 and nothing scrolls",
       WithTitle(Box(25, 70, 25, 80, 1, 1), "ABCDEFGHIJKLMNOPQRST", kTitleBack),
       {Frame(25, 70, Times(" ", 11)), CellRun{25, 65, " ABCDEFGHIJKLMNO", kTitleFore, kTitleBack}}},
      {"a bottom shadow on the last row does not scroll",
       WithShadow(Box(22, 1, 24, 10, 1, 1)),
       {Frame(22, 1, "┌───────┐"), Shadow(22, 10, "▄"), Frame(23, 1, "│       │"),
        Shadow(23, 10, "█"), Frame(24, 1, "└───────┘"), Shadow(24, 10, "█"),
        Shadow(25, 2, Times("▀", 9))}},
      {"right column left of the left one: no pieces between the corners",
       Box(1, 10, 3, 9, 1, 1),
       {Frame(1, 10, "┌┐"), Frame(2, 10, "││"), Frame(3, 10, "└┘")}},
      {"rows off the grid are left out",
       WithShadow(Box(-5, 1, 30, 10, 1, 1)),
       [] {
         // The top edge is at row -5 and the bottom edge at row 30, so each visible row is a
         // middle row: sides and a full shadow block, with no corners, no cap and no bottom
         // shadow.
         std::vector<CellRun> runs;
         for (int row = 1; row <= kRows; ++row) {
           runs.push_back(Frame(row, 1, "│       │"));
           runs.push_back(Shadow(row, 10, "█"));
         }
         return runs;
       }()},
      {"columns left of the grid are cut off",
       Box(1, -2, 3, 6, 1, 1),
       {Frame(1, 1, "────┐"), Frame(2, 1, "    │"), Frame(3, 1, "────┘")}},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    Console console;
    BoxParameters box = c.box;
    DrawBox(console, box);
    ExpectSameScreen(console, ScreenOf(c.cells));
  }
}

TEST(DrawBoxTest, Styles) {
  struct StyleCase {
    int style;
    const char* top;
    const char* side;
    const char* bottom;
  };
  const StyleCase cases[] = {
      {0, "    ", "    ", "    "},
      {1, "┌──┐", "│  │", "└──┘"},
      {2, "┌──┐", "│  │", "├──┤"},
      {3, "├──┤", "│  │", "└──┘"},
      {4, "╒══╕", "│  │", "╘══╛"},
      {5, "╒══╕", "│  │", "╘══╛"},
      {6, "├──┤", "│  │", "├──┤"},
      {7, "├──┤", "│  │", "╘══╛"},
      // Styles that do not exist draw a box of blanks.
      {8, "    ", "    ", "    "},
      {-1, "    ", "    ", "    "},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.style));
    Console console;
    // Right column 5 gives 5 - 1 - 2 = 2 horizontal pieces, so each row is four cells wide, and
    // rows 1 to 3 show one top, one side and one bottom row.
    BoxParameters box = Box(1, 1, 3, 5, 1, c.style);
    DrawBox(console, box);
    ExpectSameScreen(console,
                     ScreenOf({Frame(1, 1, c.top), Frame(2, 1, c.side), Frame(3, 1, c.bottom)}));
  }
}

// The middle of columns 1 and 21 is 11; less half of three characters that is 9.5, which rounds to
// 10. A left piece and a blank take columns 10 and 11 and the title starts at 12; without pieces
// only the blank comes first and the title starts at 11. Style 0 has blanks for pieces, so its
// title still starts at 12.
TEST(DrawBoxTest, TitlePieces) {
  // Each style's title pieces around a title of three characters, with the
  // title at column 12 after "┤" and a blank, or at 11 without pieces.
  struct TitleCase {
    int style;
    const char* top;
    int title_column;
  };
  const TitleCase cases[] = {
      {0, "           abc      ", 12}, {1, "┌────────┤ abc ├───┐", 12},
      {2, "┌────────┤ abc ├───┐", 12}, {3, "├────────┤ abc ├───┤", 12},
      {4, "╒════════╡ abc ╞═══╕", 12}, {5, "╒════════ abc ═════╕", 11},
      {6, "├──────── abc ─────┤", 11}, {7, "├──────── abc ─────┤", 11},
  };
  for (const TitleCase& c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.style));
    Console console;
    BoxParameters box = WithTitle(Box(1, 1, 3, 21, 1, c.style), "abc", -1);
    DrawBox(console, box);
    std::string top = Cp437(c.top);
    EXPECT_EQ(RowText(console, 1).substr(0, 20), top);
    for (int column = 1; column <= 20; ++column) {
      bool title = column >= c.title_column && column < c.title_column + 3;
      EXPECT_EQ(console.at(1, column).fore, title ? kTitleFore : kFrameFore) << column;
      EXPECT_EQ(console.at(1, column).back, kFrameBack) << column;
    }
  }
}

// DrawBox changes its argument: a right column of exactly 80 comes back as 81, and switches of 1
// come back as 0. A caller that draws the same struct twice therefore gets no shadow or title the
// second time.
TEST(DrawBoxTest, WritesBack) {
  struct WriteBackCase {
    float right_col, right_col_after;
    int shadow_on, shadow_on_after;
    int title_on, title_on_after;
  };
  const WriteBackCase cases[] = {
      {80, 81, 1, 0, 1, 0}, {79, 79, 0, 0, 1, 0},        // no shadow drawn: still 0
      {81, 81, 1, 0, 0, 0}, {80.5f, 80.5f, 2, 2, 2, 2},  // only 1 switches on; other values stay
      {40, 40, 0, 0, 0, 0},
  };
  for (const WriteBackCase& c : cases) {
    SCOPED_TRACE(c.right_col);
    Console console;
    BoxParameters box = WithTitle(Box(2, 1, 4, c.right_col, 1, 1), "T", 2);
    // Set after WithTitle, which switches the title on, so that the table's values of 0 and 2 take
    // effect.
    box.ShadowOn = static_cast<std::int16_t>(c.shadow_on);
    box.TitleOn = static_cast<std::int16_t>(c.title_on);
    DrawBox(console, box);
    EXPECT_EQ(box.RightCol, c.right_col_after);
    EXPECT_EQ(box.ShadowOn, c.shadow_on_after);
    EXPECT_EQ(box.TitleOn, c.title_on_after);
    EXPECT_EQ(box.TopRow, 2);
    EXPECT_EQ(box.LeftCol, 1);
    EXPECT_EQ(box.BottomRow, 4);
  }
}

// The parts are drawn in the order frame, shadow, title, and the console keeps the colours of the
// last one. The third case has both a shadow and a title and expects the title's.
TEST(DrawBoxTest, LeavesTheLastColourSet) {
  struct ColourCase {
    const char* name;
    BoxParameters box;
    int fore, back;
  };
  const ColourCase cases[] = {
      {"frame", Box(1, 1, 3, 10, 1, 1), kFrameFore, kFrameBack},
      {"shadow", WithShadow(Box(1, 1, 3, 10, 1, 1)), kShadowFore, kShadowBack},
      {"title on the frame", WithShadow(WithTitle(Box(1, 1, 3, 10, 1, 1), "T", -1)), kTitleFore,
       kFrameBack},
      {"title on its own", WithTitle(Box(1, 1, 3, 10, 1, 1), "T", kTitleBack), kTitleFore,
       kTitleBack},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.name);
    Console console;
    BoxParameters box = c.box;
    DrawBox(console, box);
    EXPECT_EQ(console.fore, c.fore);
    EXPECT_EQ(console.back, c.back);
  }
}

// There is no picture to compare here: a case passes when the call returns and the cursor is still
// on the grid. NaN, infinity and 1e30 have no int value, and casting them to int is undefined in
// C++, so they have to be limited before they become rows or columns.
TEST(DrawBoxTest, WildParametersStayOnTheGrid) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  BoxParameters wild[] = {
      WithShadow(Box(nan, nan, nan, nan, 0, 1)),
      WithShadow(WithTitle(Box(-inf, -inf, inf, inf, 0, 7), "x", -1)),
      WithShadow(WithTitle(Box(1e30f, -1e30f, -1e30f, 1e30f, 2, 9), std::string(10000, 'x'), 3)),
      WithShadow(WithTitle(Box(1, 1, 1, 1e9f, 0, 1), std::string(3000, 'x'), -2)),
      WithShadow(Box(24, 79, 25, 90, 0, 4)),
      WithShadow(Box(1, 1, 3, 10, -1, 3)),
  };
  // These indexes follow the order of the table above, so an entry put in before them shifts which
  // box gets the odd widths and colours.
  wild[4].ShadowWidth = 32767;
  wild[5].ShadowWidth = -5;
  wild[5].FrameFore = -1;
  wild[5].ShadowBack = 99;
  for (BoxParameters& box : wild) {
    Console console;
    DrawBox(console, box);
    EXPECT_GE(console.row, 1);
    EXPECT_LE(console.row, kRows);
    EXPECT_GE(console.column, 1);
    EXPECT_LE(console.column, kColumns);
  }
}

}  // namespace

}  // namespace dayscan
