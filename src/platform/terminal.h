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
/// restores the terminal; when output is not a terminal, prints the final
/// grid as plain text instead.
void DetachTerminal(Console& console);

/// Writes UTF-8 text to the terminal or wherever standard output goes;
/// false when not all of it could be written.
bool WriteToTerminal(std::string_view text);
/// True when standard input is a terminal, where someone can press a key.
bool InputIsTerminal();
/// From now until ReleaseKeys, keys pressed on a terminal are neither echoed
/// nor edited: they wait unseen for ReadKey. The modes come back on
/// signals too.
void HoldKeys();
void ReleaseKeys();

/// True when standard output is a terminal.
bool OutputIsTerminal();

/// The size of the terminal that standard output shows on; 0 by 0 when it
/// is not a terminal or does not say.
struct ScreenSize {
  int rows = 0;
  int columns = 0;
};
ScreenSize TerminalSize();

/// What a wait for a key brought: a key (its first byte), a change of the
/// terminal's size, or the end of input.
struct KeyEvent {
  enum class Kind { kKey, kResize, kEnd };
  Kind kind = Kind::kEnd;
  char key = 0;
};
/// Waits until a key is pressed, and consumes it, or until the terminal is
/// resized; call it while keys are held.
KeyEvent ReadKey();

}  // namespace dayscan
