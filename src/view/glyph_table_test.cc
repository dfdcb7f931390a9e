#include "view/glyph_table.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/support/cp437.h"

namespace dayscan {
namespace {

// Every byte, in both tables, alone and among others, comes out as the code
// page's own encoding gives it; the copies of four bytes leave nothing
// behind their glyph.
TEST(GlyphTableTest, EveryByteAsTheCodePageEncodesIt) {
  for (bool ascii : {false, true}) {
    SCOPED_TRACE(ascii ? "ASCII stand-ins" : "UTF-8");
    std::vector<Cell> cells;
    std::string expected = "before";
    for (int byte = 255; byte >= 0; --byte) {
      cells.push_back(Cell{static_cast<std::uint8_t>(byte), 7, 0});
      AppendGlyph(expected, static_cast<std::uint8_t>(byte), ascii);
      std::string one;
      AppendGlyphs(one, &cells.back(), 1, Glyphs(ascii));
      std::string reference;
      AppendGlyph(reference, static_cast<std::uint8_t>(byte), ascii);
      EXPECT_EQ(one, reference) << "byte " << byte;
    }
    std::string all = "before";
    AppendGlyphs(all, cells.data(), cells.size(), Glyphs(ascii));
    EXPECT_EQ(all, expected);
    AppendGlyphs(all, cells.data(), 0, Glyphs(ascii));
    EXPECT_EQ(all, expected);
  }
}

}  // namespace
}  // namespace dayscan
