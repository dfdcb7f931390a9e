#pragma once

#include <string_view>

#include "platform/console.h"

namespace dayscan {

/// Connects the console to the process's standard streams: on a terminal
/// the grid is drawn with escape sequences, keys end the pause, and the
/// terminal's modes are restored on every end, signals included. When
/// standard output is not a terminal nothing is drawn during the run.
void AttachTerminal(Console& console);

/// Draws what is left, puts the cursor where the program left it and
/// restores the terminal; when output is not a terminal, prints `run_line`
/// and the final grid as plain text instead. False when that last output
/// could not be written.
bool DetachTerminal(Console& console, std::string_view run_line);

/// Writes UTF-8 text to the terminal or wherever standard output goes.
void WriteToTerminal(std::string_view text);
/// True when standard input is a terminal, where someone can press a key.
bool InputIsTerminal();
/// From now until ReleaseKeys, keys pressed on a terminal are neither echoed
/// nor edited: they wait unseen for WaitForKey. The modes come back on
/// signals too.
void HoldKeys();
void ReleaseKeys();
/// Waits until a key is pressed, and consumes it; call it while keys are held.
void WaitForKey();

}  // namespace dayscan
