#pragma once

// Turning the console grid into what a terminal or a log shows. Portable:
// the system-specific terminal code only moves these bytes.

#include <chrono>
#include <string>

#include "platform/console/console.h"

namespace dayscan {

/// What the terminal shows, as far as the program has drawn it, and what it
/// can show: the cells of the grid that fit in its rows and columns, glyphs
/// or their ASCII stand-ins, with colours or without.
struct ShownScreen {
  Cell cells[kRows][kColumns];
  bool painted = false;  // false until the first full paint after a clear
  int fore = -1;         // colours last set on the terminal, -1 unknown
  int back = -1;
  int rows = kRows;
  int columns = kColumns;
  bool ascii = false;
  bool colours = true;
};

/// The select-graphic-rendition sequence for a console colour pair: DOS
/// colour n is ANSI colour ((n&1)<<2)|(n&2)|((n&4)>>2), bright ones 90-97.
std::string ColourSequence(int fore, int back);

/// Moves the text written before the first clear onto `out` as glyphs in
/// UTF-8 (ASCII stand-ins when `ascii`), its line ends as they are.
void TakeUnplacedText(Console& console, std::string& out, bool ascii = false);

/// Appends to `out` what brings the terminal from `shown` to the console's
/// grid, and records it in `shown`. Cells past the terminal's last row or
/// column are left out, so that nothing wraps or scrolls. Before the first
/// clear, the text written so far goes out at the terminal's own cursor.
void RenderChanges(Console& console, ShownScreen& shown, std::string& out);

/// Appends the cursor move to the console's cursor, within the terminal.
void RenderCursor(const Console& console, const ShownScreen& shown, std::string& out);

/// Autowrap back on, attributes reset, cursor shown: what the terminal gets
/// back at every end of the run.
inline constexpr char kRestoreSequence[] = "\x1b[0m\x1b[?7h\x1b[?25h";
/// Where the cursor goes when the run is cut short on the program's screen.
inline constexpr char kInterruptedCursor[] = "\x1b[12;1H";

/// A terminal that is drawn on: what it shows and what waits to be sent.
struct TerminalPainter {
  ShownScreen shown;
  std::string out;
  /// Set once the program owns the screen: autowrap is off from then on,
  /// since the program places every row itself.
  bool screen_taken = false;
  std::chrono::steady_clock::time_point last_update;
};

/// True, and the time noted, when a terminal is due to be brought up to
/// date: at once when `now`, else when it has not been for a moment.
bool UpdateIsDue(std::chrono::steady_clock::time_point& last_update, bool now);

/// Appends to `painter.out` what brings the terminal up to the console: at
/// once when `now`, else only when it has not been for a moment.
void PaintChanges(Console& console, TerminalPainter& painter, bool now);

/// Appends the last changes with the cursor, then the restore sequence.
void PaintLast(Console& console, TerminalPainter& painter);

/// The grid as plain UTF-8 lines (ASCII stand-ins when `ascii`) without
/// trailing blanks, up to its last row that is not blank.
std::string PlainScreenText(const Console& console, bool ascii = false);

}  // namespace dayscan
