#pragma once

// A bulletin laid out as the board's caller sees it: rows of at most 80
// coloured cells, and the places where the board pauses. The layout takes
// the bulletin a piece at a time, so that no bulletin is ever held whole.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.h"

namespace dayscan {

/// The cells a row was written with; a row is shorter than 80 columns when
/// its line ended sooner, and the cells after its end are left unwritten.
using GridRow = std::vector<Cell>;

struct BulletinGrid {
  std::vector<GridRow> rows;
  /// For each "@PAUSE@", the number of rows begun before it: the board
  /// waits there once those rows are shown.
  std::vector<std::size_t> pauses;
};

/// Where the layout hands what it finds, in the bulletin's order: each row
/// once it is complete, and each "@PAUSE@" as it comes, before the row it
/// stands in.
struct LayoutOut {
  std::function<void(const GridRow&)> row;
  std::function<void()> pause;
};

/// What the layout carries from one piece of a bulletin to the next.
struct BulletinLayout {
  std::uint8_t fore = 7;
  std::uint8_t back = 0;
  GridRow row;         // the row being written
  bool ended = false;  // byte 26 was met, or the input's end
};

/// The length of the longest code, "@PAUSE@": LayOutText leaves less than
/// this unused at the end of a piece.
inline constexpr std::size_t kLongestCode = 7;

/// Lays out the next piece of a bulletin: WILDCAT! colour codes "@XY@" (X
/// the background, Y the foreground, hexadecimal digits) set the colours of
/// the cells after them, CR LF or a lone LF ends a row, a row goes on in the
/// next one past column 80, every other byte is a cell with its code page
/// 437 glyph, and byte 26 ends the text, as it ends DOS text. Other @-codes
/// stand as text. Returns how much of `text` was used: a code or line end
/// that the piece cuts in two is left (less than kLongestCode bytes), to be
/// given again with the next piece in front. With `at_end` the text is the
/// last, all of it is used, and the last row goes out.
std::size_t LayOutText(BulletinLayout& layout, std::string_view text, bool at_end,
                       const LayoutOut& out);

/// The whole bulletin laid out, given to LayOutText `piece` bytes at a
/// time (all at once unless said), as the viewer gives it what it reads.
BulletinGrid LayOutBulletin(std::string_view bulletin, std::size_t piece = std::string_view::npos);

/// The text of a row as UTF-8 glyphs, without its colours.
std::string RowGlyphs(const GridRow& row);

}  // namespace dayscan
