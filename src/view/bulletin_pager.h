#pragma once

// Shows bulletins at a terminal a screen at a time, with a prompt on the
// last row in the manner of the board's own "more" prompt, and a short
// prompt at each "@PAUSE@". The rows come one at a time as the bulletin is
// read; the pager keeps only the last screenful, to draw it again.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/console/terminal.h"
#include "view/bulletin_grid.h"

namespace dayscan {

inline constexpr char kMorePrompt[] = "More? [Y]es, [N]o, [=] non-stop, [Enter] one line";
inline constexpr char kPausePrompt[] = "Press a key to go on, Q to stop";

/// How the pager reaches the terminal; tests record and script them.
struct PagerOps {
  /// False when the text could not be written: the view stops.
  std::function<bool(std::string_view)> write;
  std::function<KeyEvent()> read_key;
  std::function<ScreenSize()> size;
};

struct Pager {
  PagerOps ops;
  /// Stop at prompts: input and output are both terminals. Without, every
  /// row is written at once.
  bool waits = false;
  bool colours = false;
  /// The terminal cannot show UTF-8: glyphs go out as ASCII stand-ins.
  bool ascii = false;

  // The state of the view, carried from one bulletin to the next.
  int lines_left = -1;  // screen lines before the next "more" prompt; -1 before the first row
  /// Nothing was shown since the last prompt: the next row is shown even
  /// when it takes more lines than are left.
  bool fresh = true;
  bool non_stop = false;
  bool stopped = false;
  /// The rows last shown, with their widths in cells, to redraw a resized screen.
  std::deque<std::pair<std::string, std::size_t>> recent;
  /// The pauses met since the last row with cells, each with the number of
  /// empty rows after it: whether they wait depends on whether anything but
  /// empty rows follows them in their bulletin.
  std::deque<std::size_t> held;
  std::string line;  // the row being written
};

/// Shows the next row of a bulletin, after a prompt when the screen is full.
void ShowRow(Pager& pager, const GridRow& row);
/// The bulletin's "@PAUSE@": the view waits for a key before the next row,
/// unless nothing but empty rows follows it in its bulletin.
void ShowPause(Pager& pager);
/// Ends the bulletin; false once the reader has stopped (Q or N, the end of
/// input, a failed write).
bool EndBulletin(Pager& pager);

/// Shows each row and pause of `grid`, then ends the bulletin.
bool ShowGrid(Pager& pager, const BulletinGrid& grid);

}  // namespace dayscan
