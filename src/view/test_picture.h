#pragma once

// For the tests: the pixels of a PNG file, read with libpng, and the
// colours found in a part of it.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace dayscan {

/// The sixteen colours of the PC text screen as 0xRRGGBB, by colour number.
inline constexpr std::uint32_t kPcColours[16] = {
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, row by row

  std::uint32_t At(int x, int y) const;
  /// The colours of the pixels in the rectangle, clipped to the picture.
  std::set<std::uint32_t> ColoursIn(int x, int y, int width, int height) const;
};

/// Reads a PNG file of any kind as 8-bit RGB; false when it cannot.
bool ReadPicture(const std::string& path, Picture& picture);

/// A bulletin of every colour pair: row b holds the 16 foregrounds on
/// background b, each cell a left half block, whose left half shows the
/// foreground and right half the background.
std::string ColourPairBulletin();

/// A cell of the worked example's bulletin (rows and columns from 0) and
/// the foreground its glyph is drawn in, on black.
struct ChosenCell {
  int row;
  int column;
  int fore;
};
extern const std::vector<ChosenCell> kWorkedExampleCells;

}  // namespace dayscan
