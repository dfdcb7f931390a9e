/*
 * Holds the screen as a grid of cells, together with the uncut text of rows too long for it, and
 * shows it through the callbacks in `ops`. Print is the one way text gets into the grid; it wraps
 * and scrolls through NextRow and ScrollUp. Drawing calls ask for an update that may be put off,
 * while the bell, a refresh, a pause and a wait force one first. Until the first ClearScreen,
 * printed text is also gathered in `unplaced`.
 */
#include "platform/console/console.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <thread>
#include <utility>

namespace dayscan {

namespace {

void ScrollUp(Console& console) {
  std::memmove(&console.cells[0], &console.cells[1], sizeof(console.cells[0]) * (kRows - 1));
  for (Cell& cell : console.cells[kRows - 1])
    cell = Cell{' ', console.fore, console.back};
  // The whole texts move up along with their rows; otherwise plain output would pair a long text
  // with the wrong row.
  std::move(console.whole_rows.begin() + 1, console.whole_rows.end(), console.whole_rows.begin());
  console.whole_rows[kRows - 1].clear();
}

// Moves the cursor to column 1 of the next row, scrolling on the last row.
void NextRow(Console& console) {
  console.column = 1;
  if (console.row < kRows)
    ++console.row;
  else
    ScrollUp(console);
}

void Update(Console& console, bool now) {
  if (console.ops.update)
    console.ops.update(console, now);
}

}  // namespace

void ClearScreen(Console& console) {
  // One row filled, then copied to the others: a cell at a time costs the
  // sanitizer builds a check for each of the 2000.
  std::fill(std::begin(console.cells[0]), std::end(console.cells[0]),
            Cell{' ', console.fore, console.back});
  for (int row = 1; row < kRows; ++row)
    std::memcpy(console.cells[row], console.cells[0], sizeof console.cells[0]);
  console.row = 1;
  console.column = 1;
  console.cleared = true;
  for (std::string& whole : console.whole_rows)
    whole.clear();
  Update(console, false);
}

void SetColour(Console& console, int fore, int back) {
  console.fore = static_cast<std::uint8_t>(fore & 15);
  // The background has 3 bits and the foreground 4, so a background of 8 becomes 0.
  console.back = static_cast<std::uint8_t>(back & 7);
}

void MoveCursor(Console& console, int row, int column) {
  console.row = std::clamp(row, 1, kRows);
  console.column = std::clamp(column, 1, kColumns);
}

void Print(Console& console, std::string_view text, bool line_end) {
  // A row's worth at a time, then on at column 1 of the next.
  for (std::size_t done = 0; done < text.size();) {
    // The column may rest at 81 after a full row. Wrapping only when more text comes keeps 80
    // characters and a line end from taking two rows.
    if (console.column > kColumns)
      NextRow(console);
    // From column 75 there is room for 6: a text of 10 fills columns 75 to 80, then wraps and puts
    // its other 4 in columns 1 to 4.
    std::size_t room = static_cast<std::size_t>(kColumns - console.column + 1);
    std::size_t count = std::min(room, text.size() - done);
    // Any new text on the row makes its stored whole text out of date.
    console.whole_rows[console.row - 1].clear();
    Cell* cell = &console.cells[console.row - 1][console.column - 1];
    for (std::size_t n = 0; n < count; ++n)
      cell[n] = Cell{static_cast<std::uint8_t>(text[done + n]), console.fore, console.back};
    console.column += static_cast<int>(count);
    done += count;
  }
  if (line_end)
    NextRow(console);
  // The grid is filled before the first clear as well; this second copy keeps the text as a
  // stream, with no wrapping put in.
  if (!console.cleared) {
    console.unplaced.append(text);
    if (line_end)
      console.unplaced.append("\r\n");
  }
  Update(console, false);
}

void SoundBell(Console& console) {
  Update(console, true);
  if (console.ops.bell)
    console.ops.bell();
}

void RefreshConsole(Console& console) {
  Update(console, true);
}

void Pause(Console& console, int seconds) {
  // Forced, because an update put off here would leave the user looking at an old screen for the
  // whole pause.
  Update(console, true);
  if (console.ops.pause)
    console.ops.pause(seconds);
}

void WaitSeconds(Console& console, int seconds) {
  Update(console, true);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

void PrintWholeRow(Console& console, int row, std::string_view text) {
  MoveCursor(console, row, 1);
  const int shown_on = console.row;
  Print(console, text.substr(0, kColumns), true);
  if (text.size() > kColumns)
    console.whole_rows[shown_on - 1] = std::string(text);
}

std::string RowText(const Console& console, int row) {
  std::string text;
  // `row` must lie from 1 to 25; unlike MoveCursor, this does not clamp it.
  for (const Cell& cell : console.cells[row - 1])
    text += static_cast<char>(cell.ch);
  return text;
}

void AttachConsoleOps(Console& console, ConsoleOps ops) {
  console.ops = std::move(ops);
}

}  // namespace dayscan
