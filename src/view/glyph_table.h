#pragma once

// The text each code page 437 byte goes out as, looked up in a table made
// once rather than encoded again for every cell.

#include <array>
#include <cstdint>
#include <string>

#include "platform/console/console.h"

namespace dayscan {

/// A glyph's bytes: its UTF-8 sequence or its ASCII stand-in, `size` of
/// them, the rest zero, so that all four may be copied at once.
struct GlyphText {
  char bytes[4] = {};
  std::uint8_t size = 0;
};

using GlyphTable = std::array<GlyphText, 256>;

/// The table of UTF-8 glyphs, or of their ASCII stand-ins when `ascii`.
const GlyphTable& Glyphs(bool ascii);

/// Appends the glyphs of the `count` cells from `cells` to `out`.
void AppendGlyphs(std::string& out, const Cell* cells, std::size_t count, const GlyphTable& glyphs);

}  // namespace dayscan
