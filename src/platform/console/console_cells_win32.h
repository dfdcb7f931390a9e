#pragma once

// The console grid drawn with the console's own cell operations, for a
// console that takes escape sequences without acting on them (wine's, and
// Windows before its terminal sequences). DOS colour numbers are the
// console's attribute numbers, so the cells go out as they are.

#include <windows.h>

#include <chrono>
#include <string_view>

#include "platform/console/console.h"

namespace dayscan {

struct CellPainter {
  HANDLE output = INVALID_HANDLE_VALUE;
  CHAR_INFO shown[kRows * kColumns];
  bool painted = false;
  /// Set once the program owns the screen: row 1, column 1 is then the
  /// top left cell of the window as it stood at the first clear.
  bool screen_taken = false;
  COORD origin{0, 0};
  bool colours = true;  // else every cell in light grey on black
  std::chrono::steady_clock::time_point last_update;
};

/// Writes UTF-8 text at the console's cursor, as UTF-16.
void WriteConsoleText(HANDLE output, std::string_view text);

/// Writes UTF-8 text with colour sequences (select graphic rendition) at the
/// console's cursor, the colours set as console attributes; a reset gives
/// back `plain`. Other escape sequences are left out.
void WriteColouredText(HANDLE output, std::string_view text, WORD plain);

/// True when the console acts on escape sequences rather than showing them:
/// one that does not move its cursor for a sequence. Leaves no trace.
bool ProcessesEscapes(HANDLE output);

/// Brings the console up to the grid: at once when `now`, else only when it
/// has not been for a moment; the cursor goes where the program has it.
void PaintCells(Console& console, CellPainter& painter, bool now);

/// Puts the console's cursor at a row and column of the program's screen.
void PlaceCursor(const CellPainter& painter, int row, int column);

}  // namespace dayscan
