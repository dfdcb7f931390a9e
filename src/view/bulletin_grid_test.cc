/*
 * Checks the bulletin layout through its results: rows rendered by RowLine with and without
 * colours, row widths, and pause positions. Tables pair each bulletin with what it must give when
 * laid out in one piece. The last test takes that one-piece result as its reference for other
 * piece sizes, so it cannot show a mistake common to both.
 */
#include "view/bulletin_grid.h"

#include <gtest/gtest.h>

#include "testing/test_util.h"
#include "view/bulletin_text.h"

namespace dayscan {
namespace {

// ANSI numbers its colours differently from the PC: background 1, blue, becomes 44, and foreground
// 14, bright yellow, becomes 93.
constexpr char kYellowOnBlue[] = "\x1b[0;93;44m";  // "@1E@"
constexpr char kWhiteOnBlue[] = "\x1b[0;97;44m";   // "@1F@"
constexpr char kLightGrey[] = "\x1b[0;37;40m";     // "@07@"
constexpr char kReset[] = "\x1b[0m";
constexpr char kHorizontal[] = "\xE2\x94\x80";  // byte 196
constexpr char kRoot[] = "\xE2\x88\x9A";        // byte 251
constexpr char kLeftArrow[] = "\xE2\x86\x90";   // byte 27
constexpr char kNote[] = "\xE2\x99\xAA";        // byte 13 alone

// The rows as a terminal gets them, colours and all.
std::string Coloured(const BulletinGrid& grid) {
  std::string text;
  for (const GridRow& row : grid.rows)
    text += RowLine(row, true);
  return text;
}

TEST(BulletinGridTest, CodesBecomeColoursAndBytesGlyphs) {
  struct Case {
    std::string bulletin;
    std::string shown;
  } cases[] = {
      {"@1F@Hi\r\n", std::string(kWhiteOnBlue) + "Hi" + kReset + "\n"},
      {"@1e@x@07@\xC4\xFB",
       std::string(kYellowOnBlue) + "x" + kLightGrey + kHorizontal + kRoot + kReset + "\n"},
      // The colour goes on into the next row.
      {"@1F@a\r\nb",
       std::string(kWhiteOnBlue) + "a" + kReset + "\n" + kWhiteOnBlue + "b" + kReset + "\n"},
      {"@X1@ @0@ a@b", std::string(kLightGrey) + "@X1@ @0@ a@b" + kReset + "\n"},
      {"\x1B[2J\n", std::string(kLightGrey) + kLeftArrow + "[2J" + kReset + "\n"},
      {"a\rb\r\n", std::string(kLightGrey) + "a" + kNote + "b" + kReset + "\n"},
      // DOS text ends at byte 26.
      {"shown\r\n\x1anot shown\r\n", std::string(kLightGrey) + "shown" + kReset + "\n"},
      {"\r\n\r\n", "\n\n"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Coloured(LayOutBulletin(c.bulletin)), c.shown) << c.bulletin;
}

TEST(BulletinGridTest, RowsOfEightyColumnsAndPauses) {
  // A pause is recorded as the count of rows already ended. In "one@PAUSE@ more" no row has ended,
  // so it is 0, and the 3 and 5 cells around it share one row of 8.
  struct Case {
    std::string bulletin;
    std::vector<std::size_t> widths;
    std::vector<std::size_t> pauses;
  } cases[] = {
      {std::string(80, 'x') + "\r\nnext", {80, 4}, {}},
      {std::string(81, 'x') + "\r\nnext", {80, 1, 4}, {}},
      {std::string(160, 'x'), {80, 80}, {}},
      {"one\r\n@PAUSE@\r\ntwo\r\n", {3, 0, 3}, {1}},
      {"one@PAUSE@ more\r\n", {8}, {0}},
      {"@PAUSE@@PAUSE@", {}, {0, 0}},
      {"a\r\n@PAUSE@", {1}, {1}},
  };
  for (const Case& c : cases) {
    BulletinGrid grid = LayOutBulletin(c.bulletin);
    std::vector<std::size_t> widths;
    for (const GridRow& row : grid.rows)
      widths.push_back(row.size());
    EXPECT_EQ(widths, c.widths) << c.bulletin;
    EXPECT_EQ(grid.pauses, c.pauses) << c.bulletin;
  }
}

TEST(BulletinGridTest, TextWithoutColoursIsTheGlyphsAlone) {
  BulletinGrid grid = LayOutBulletin("@1F@\xC4 x \r\n\r\n@07@y");
  std::string text;
  for (const GridRow& row : grid.rows)
    text += RowLine(row, false);
  // Colour codes leave no trace, the blank before the line end stays, and the empty row still
  // gives its newline.
  EXPECT_EQ(text, std::string(kHorizontal) + " x \n\ny\n");
  EXPECT_EQ(RowGlyphs(grid.rows[0]), std::string(kHorizontal) + " x ");
}

TEST(BulletinGridTest, TheSameInPiecesOfAnySize) {
  const std::string bulletins[] = {
      "@1F@Hi\r\n@1e@x@07@\xC4\xFB\r\n\r\n@X1@ @0@ a@b@@PAUSE@\r\n@PAUSE@@PAUSE@",
      std::string(81, 'x') + "\r\n@PAUSE@" + std::string(80, 'y') + "\n\r\r\n",
      "a\r\n@PAU@PAUSE@@1@1F@@PAUSE\r\n@",
      "cut at the end@1",
      "@",
      "\r",
      "shown\r\n\x1a@PAUSE@not shown\r\n",
      std::string("@1\x1a") + "F@"};
  for (const std::string& bulletin : bulletins) {
    BulletinGrid whole = LayOutBulletin(bulletin);
    // One byte at a time cuts every code and CR LF apart; from the bulletin's full size on, the
    // first piece holds everything and an empty one ends the layout.
    for (std::size_t piece = 1; piece <= bulletin.size() + 1; ++piece) {
      BulletinGrid pieces = LayOutBulletin(bulletin, piece);
      EXPECT_EQ(pieces.rows, whole.rows) << bulletin << " in pieces of " << piece;
      EXPECT_EQ(pieces.pauses, whole.pauses) << bulletin << " in pieces of " << piece;
    }
  }
  // Byte 26 makes "@1" the end of the text, so it becomes two cells instead of waiting for "F@".
  // The literal is split because F would otherwise extend the hex escape.
  EXPECT_EQ(LayOutBulletin("@1\x1a"
                           "F@")
                .rows.size(),
            1u);
}

}  // namespace
}  // namespace dayscan
