#pragma once

#include <string_view>

#include "platform/console/console.h"
#include "platform/console/terminal_style.h"

namespace dayscan {

/// Connects the console to the process's standard streams. On a terminal
/// that takes escape sequences the grid is drawn, and keys are held and end
/// the pause, but only while the process is in the terminal's foreground: in
/// the background nothing is drawn and the terminal is not touched. Every
/// end and every stop puts the terminal back as it was, signals included;
/// after a stop or a resize the whole screen is drawn again.
void AttachTerminal(Console& console);

/// Draws what is left, puts the cursor where the program left it and
/// restores the terminal, its modes before the last write; when nothing is
/// drawn (output not a terminal, or in the background), prints `run_line`
/// (unless empty), the final grid as plain text and `summary_line` (unless
/// empty) instead. False when that last output could not be written, as on
/// a closed pipe.
bool DetachTerminal(Console& console, std::string_view run_line,
                    std::string_view summary_line = "");

/// Attaches the terminal for as long as it lives, and puts it back as it was
/// when it goes without DetachTerminal, whatever ends the run.
struct TerminalGuard {
  explicit TerminalGuard(Console& console);
  ~TerminalGuard();
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;
};

/// Writes UTF-8 text to the terminal or wherever standard output goes;
/// false when not all of it could be written.
bool WriteToTerminal(std::string_view text);
/// True when standard input is a terminal, where someone can press a key.
bool InputIsTerminal();
/// True when standard output is a terminal that takes escape sequences
/// (TERM set and not "dumb"); a dumb terminal counts as a file.
bool OutputIsTerminal();
/// True while the process may draw on the terminal of standard output: it
/// is one, and the process is in its foreground.
bool MayDrawOnTerminal();
/// The characters and colours that output may use, from the environment.
TerminalStyle OutputStyle();

/// The size of the terminal that standard output shows on; 0 by 0 when it
/// is not a terminal or does not say.
struct ScreenSize {
  int rows = 0;
  int columns = 0;
};
ScreenSize TerminalSize();

/// From now until ReleaseKeys, keys pressed on a terminal are neither echoed
/// nor edited: they wait unseen for ReadKey. The modes come back on signals
/// and stops, and are taken again after them in the foreground.
void HoldKeys();
void ReleaseKeys();

/// What a wait for a key brought: a key (its first byte), a change of the
/// terminal's size or a return from a stop (the screen is to be drawn
/// again), or the end of input.
struct KeyEvent {
  enum class Kind { kKey, kResize, kEnd };
  Kind kind = Kind::kEnd;
  char key = 0;
};
/// Waits until a key is pressed, and consumes it, or until the screen is to
/// be drawn again; call it while keys are held.
KeyEvent ReadKey();

}  // namespace dayscan
