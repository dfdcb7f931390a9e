#pragma once

// A bulletin laid out as the board's caller sees it: rows of at most 80
// coloured cells, and the places where the board pauses.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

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

/// Lays out a bulletin: WILDCAT! colour codes "@XY@" (X the background, Y
/// the foreground, hexadecimal digits) set the colours of the cells after
/// them, CR LF or a lone LF ends a row, a row goes on in the next one past
/// column 80, every other byte is a cell with its code page 437 glyph, and
/// byte 26 ends the text, as it ends DOS text. Other @-codes stand as text.
BulletinGrid LayOutBulletin(std::string_view bulletin);

/// The text of a row as UTF-8 glyphs, without its colours.
std::string RowGlyphs(const GridRow& row);

}  // namespace dayscan
