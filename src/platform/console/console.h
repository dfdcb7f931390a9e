#pragma once

// The 80 by 25 text console as a grid of cells with a cursor. The program
// always keeps the grid; the operations below show it on the real terminal.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace dayscan {

constexpr int kRows = 25;
constexpr int kColumns = 80;

struct Cell {
  std::uint8_t ch = ' ';  // code page 437
  std::uint8_t fore = 7;
  std::uint8_t back = 0;
  bool operator==(const Cell&) const = default;
};

struct Console;

/// How the console reaches the outside; tests leave these unset or record.
struct ConsoleOps {
  /// Brings the terminal up to date: at once when `now`, else when it has
  /// not been for a moment.
  std::function<void(Console&, bool now)> update;
  std::function<void()> bell;
  std::function<void(int seconds)> pause;  // ends early on a key press
};

struct Console {
  Cell cells[kRows][kColumns];
  int row = 1;     // cursor, from 1
  int column = 1;  // cursor, from 1
  std::uint8_t fore = 7;
  std::uint8_t back = 0;
  /// Set by the first clear. Before it the program does not own the screen,
  /// and what it writes goes on wherever the terminal's cursor stood.
  bool cleared = false;
  /// Text written before the first clear (line ends as CR LF), for the
  /// terminal to show at its own cursor; the terminal empties it.
  std::string unplaced;
  /// A row's whole text where it was cut at the screen's edge, for plain
  /// output, which has no edge; empty for every other row.
  std::array<std::string, kRows> whole_rows;
  ConsoleOps ops;

  const Cell& at(int r, int c) const { return cells[r - 1][c - 1]; }
};

void ClearScreen(Console& console);
void SetColour(Console& console, int fore, int back);
void MoveCursor(Console& console, int row, int column);
/// Writes `text` at the cursor; past column 80 it goes on at column 1 of the
/// next row, and a line end or wrap on row 25 scrolls the grid up.
void Print(Console& console, std::string_view text, bool line_end);
void SoundBell(Console& console);
/// Brings the terminal up to date now, before a stretch without output.
void RefreshConsole(Console& console);
void Pause(Console& console, int seconds);
/// Shows the screen as it is, then waits the seconds out on the clock: no
/// key ends it, and it waits with or without a terminal.
void WaitSeconds(Console& console, int seconds);
/// Puts `ops` in place of the console's operations: the terminal attaches
/// its own, tests a recorder.
void AttachConsoleOps(Console& console, ConsoleOps ops);

/// Writes `text` on row `row` from column 1, cut at the edge of the screen,
/// and keeps it whole for plain output; the cursor ends at column 1 of the
/// next row.
void PrintWholeRow(Console& console, int row, std::string_view text);

/// The text of row `row`, code page 437 bytes, trailing blanks kept.
std::string RowText(const Console& console, int row);

}  // namespace dayscan
