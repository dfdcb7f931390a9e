#include "view/glyph_table.h"

#include <cstring>

#include "platform/support/cp437.h"

namespace dayscan {

namespace {

GlyphTable MakeTable(bool ascii) {
  GlyphTable table;
  for (int byte = 0; byte < 256; ++byte) {
    std::string text;
    AppendGlyph(text, static_cast<std::uint8_t>(byte), ascii);
    GlyphText& glyph = table[byte];
    std::memcpy(glyph.bytes, text.data(), text.size());
    glyph.size = static_cast<std::uint8_t>(text.size());
  }
  return table;
}

}  // namespace

const GlyphTable& Glyphs(bool ascii) {
  // Constants, made on first use from the code page's own functions.
  static const GlyphTable utf8 = MakeTable(false);
  static const GlyphTable stand_ins = MakeTable(true);
  return ascii ? stand_ins : utf8;
}

void AppendGlyphs(std::string& out, const Cell* cells, std::size_t count,
                  const GlyphTable& glyphs) {
  // Room for the longest glyphs and the four bytes every copy writes; the
  // invariant: out[0, end) is the text so far.
  std::size_t end = out.size();
  out.resize(end + count * 3 + 1);
  char* text = out.data();
  for (std::size_t i = 0; i < count; ++i) {
    const GlyphText& glyph = glyphs[cells[i].ch];
    std::memcpy(text + end, glyph.bytes, sizeof glyph.bytes);
    end += glyph.size;
  }
  out.resize(end);
}

}  // namespace dayscan
