#pragma once

// Turning the console grid into what a terminal or a log shows. Portable:
// the system-specific terminal code only moves these bytes.

#include <string>

#include "platform/console.h"

namespace dayscan {

/// What the terminal shows, as far as the program has drawn it.
struct ShownScreen {
  Cell cells[kRows][kColumns];
  bool painted = false;  // false until the first full paint after a clear
  int fore = -1;         // colours last set on the terminal, -1 unknown
  int back = -1;
};

/// The select-graphic-rendition sequence for a console colour pair: DOS
/// colour n is ANSI colour ((n&1)<<2)|(n&2)|((n&4)>>2), bright ones 90-97.
std::string ColourSequence(int fore, int back);

/// Appends to `out` what brings the terminal from `shown` to the console's
/// grid, and records it in `shown`. Before the first clear, the text written
/// so far goes out at the terminal's own cursor instead.
void RenderChanges(Console& console, ShownScreen& shown, std::string& out);

/// Appends the cursor move to the console's cursor.
void RenderCursor(const Console& console, std::string& out);

/// The grid as plain UTF-8 lines without trailing blanks, up to its last
/// row that is not blank.
std::string PlainScreenText(const Console& console);

}  // namespace dayscan
