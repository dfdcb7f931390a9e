#pragma once

// Shows bulletins at a terminal a screen at a time, with a prompt on the
// last row in the manner of the board's own "more" prompt, and a short
// prompt at each "@PAUSE@".

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/terminal.h"
#include "view/bulletin_grid.h"

namespace dayscan {

inline constexpr char kMorePrompt[] = "More? [Y]es, [N]o, [=] non-stop, [Enter] one line";
inline constexpr char kPausePrompt[] = "Press a key to go on, Q to stop";

/// How the pager reaches the terminal; tests record and script them.
struct PagerOps {
  std::function<void(std::string_view)> write;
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
  /// Only find out whether a prompt would come: nothing is written, and the
  /// pager stops at the first prompt with `would_stop` set.
  bool predicting = false;
  bool would_stop = false;

  // The state of the view, carried from one bulletin to the next.
  int lines_left = -1;  // screen lines before the next "more" prompt; -1 before the first row
  bool non_stop = false;
  bool stopped = false;
  /// The rows last shown, with their widths in cells, to redraw a resized screen.
  std::deque<std::pair<std::string, std::size_t>> recent;
};

/// Shows the rows of `grid` after those shown before; false once the
/// reader has stopped (Q or N, or the end of input).
bool ShowGrid(Pager& pager, const BulletinGrid& grid);

}  // namespace dayscan
