/*
 * Keeps the text screen as a grid of cells and leaves showing it to the callbacks in `ops`, which
 * may be unset. Print stores characters at the cursor, and NextRow and ScrollUp carry it on to the
 * next row. The cursor counts from 1 and the grid from 0, hence the - 1 at each access.
 */
#include "platform/console.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace dayscan {

namespace {

void ScrollUp(Console& console) {
  // The two ranges overlap, so this has to be memmove and not memcpy.
  std::memmove(&console.cells[0], &console.cells[1], sizeof(console.cells[0]) * (kRows - 1));
  for (Cell& cell : console.cells[kRows - 1])
    cell = Cell{' ', console.fore, console.back};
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
  for (auto& row : console.cells)
    std::fill(std::begin(row), std::end(row), Cell{' ', console.fore, console.back});
  console.row = 1;
  console.column = 1;
  console.cleared = true;
  Update(console, false);
}

void SetColour(Console& console, int fore, int back) {
  // Higher bits are dropped, not clamped: foreground 17 becomes 1.
  console.fore = static_cast<std::uint8_t>(fore & 15);
  console.back = static_cast<std::uint8_t>(back & 7);
}

void MoveCursor(Console& console, int row, int column) {
  console.row = std::clamp(row, 1, kRows);
  console.column = std::clamp(column, 1, kColumns);
}

void Print(Console& console, std::string_view text, bool line_end) {
  for (char c : text) {
    // The wrap waits for the next character. A text that just fills the row leaves the cursor past
    // the edge, and a line end then moves down one row, not two.
    if (console.column > kColumns)
      NextRow(console);
    console.cells[console.row - 1][console.column - 1] =
        Cell{static_cast<std::uint8_t>(c), console.fore, console.back};
    ++console.column;
  }
  if (line_end)
    NextRow(console);
  if (!console.cleared) {
    console.unplaced.append(text);
    if (line_end)
      console.unplaced.append("\r\n");
  }
  Update(console, false);
}

void SoundBell(Console& console) {
  // The screen is brought up to date first, so that the bell does not sound ahead of the text it
  // belongs to.
  Update(console, true);
  if (console.ops.bell)
    console.ops.bell();
}

void RefreshConsole(Console& console) {
  Update(console, true);
}

void Pause(Console& console, int seconds) {
  Update(console, true);
  if (console.ops.pause)
    console.ops.pause(seconds);
}

std::string RowText(const Console& console, int row) {
  std::string text;
  // `row` counts from 1 to kRows and is not checked here.
  for (const Cell& cell : console.cells[row - 1])
    text += static_cast<char>(cell.ch);
  return text;
}

void AttachConsoleOps(Console& console, ConsoleOps ops) {
  console.ops = std::move(ops);
}

}  // namespace dayscan
