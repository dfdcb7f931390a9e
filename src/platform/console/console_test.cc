/*
 * Exercises the console grid in memory, without attaching a terminal. Each test drives a fresh
 * Console through the free functions, then compares cells, row text, the cursor or the unplaced
 * text. Rows and columns count from 1 but RowText is indexed from 0, so column 75 is index 74.
 */
#include "platform/console/console.h"

#include <gtest/gtest.h>

#include "testing/test_util.h"

namespace dayscan {
namespace {

TEST(ConsoleTest, WritesAtTheCursorInTheCurrentColours) {
  Console console;
  SetColour(console, 14, 1);
  MoveCursor(console, 8, 49);
  Print(console, "Status", true);
  ExpectedScreen expected;
  expected.Put(8, 49, "Status", 14, 1);
  ExpectSameScreen(console, expected);
  EXPECT_EQ(console.row, 9);
  EXPECT_EQ(console.column, 1);
}

TEST(ConsoleTest, TextPastColumn80GoesOnAtTheNextRow) {
  Console console;
  MoveCursor(console, 3, 75);
  Print(console, "0123456789", false);
  // Columns 75 to 80 take six characters; the other four fill columns 1 to 4 of row 4, which
  // leaves the cursor at column 5.
  EXPECT_EQ(RowText(console, 3).substr(74), "012345");
  EXPECT_EQ(RowText(console, 4).substr(0, 5), "6789 ");
  EXPECT_EQ(console.row, 4);
  EXPECT_EQ(console.column, 5);

  // Exactly filling a row and ending the line moves down one row only.
  MoveCursor(console, 10, 1);
  Print(console, std::string(80, 'x'), true);
  // A wrap at column 80 followed by a separate line end would give row 12.
  EXPECT_EQ(console.row, 11);
  EXPECT_EQ(console.column, 1);
}

TEST(ConsoleTest, LineEndOnTheLastRowScrolls) {
  Console console;
  ClearScreen(console);
  Print(console, "top", true);
  MoveCursor(console, 25, 1);
  SetColour(console, 3, 0);
  Print(console, "bottom", true);
  // The scroll moves every row up by one, so "top" is lost and "bottom" lands on row 24.
  EXPECT_EQ(RowText(console, 1).substr(0, 3), "   ");
  EXPECT_EQ(RowText(console, 24).substr(0, 6), "bottom");
  EXPECT_EQ(RowText(console, 25), std::string(80, ' '));
  EXPECT_EQ(console.row, 25);
}

TEST(ConsoleTest, ClearUsesTheCurrentColours) {
  Console console;
  SetColour(console, 9, 4);
  Print(console, "x", false);
  ClearScreen(console);
  ExpectSameScreen(console, ExpectedScreen(9, 4));
  EXPECT_EQ(console.row, 1);
  EXPECT_EQ(console.column, 1);
}

TEST(ConsoleTest, KeepsTextWrittenBeforeTheFirstClearForTheTerminal) {
  Console console;
  Print(console, "Initializing...", true);
  EXPECT_EQ(console.unplaced, "Initializing...\r\n");
  ClearScreen(console);
  Print(console, "placed", true);
  EXPECT_EQ(console.unplaced, "Initializing...\r\n");
}

}  // namespace
}  // namespace dayscan
