#include "view/test_picture.h"

#include <png.h>
#include <cstddef>

#include <algorithm>
#include <cstring>

namespace dayscan {

std::uint32_t Picture::At(int x, int y) const {
  const std::uint8_t* pixel = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
  return static_cast<std::uint32_t>(pixel[0]) << 16 | pixel[1] << 8 | pixel[2];
}

std::set<std::uint32_t> Picture::ColoursIn(int x, int y, int w, int h) const {
  std::set<std::uint32_t> colours;
  for (int row = std::max(y, 0); row < std::min(y + h, height); ++row)
    for (int column = std::max(x, 0); column < std::min(x + w, width); ++column)
      colours.insert(At(column, row));
  return colours;
}

bool ReadPicture(const std::string& path, Picture& picture) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    return false;
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  bool read = png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return read;
}

std::string ColourPairBulletin() {
  static const char kHex[] = "0123456789ABCDEF";
  std::string bulletin;
  for (int back = 0; back < 8; ++back) {
    for (int fore = 0; fore < 16; ++fore)
      bulletin += std::string("@") + kHex[back] + kHex[fore] + "@\xDD";
    bulletin += "\r\n";
  }
  return bulletin;
}

const std::vector<ChosenCell> kWorkedExampleCells = {
    {2, 0, 11},   // "#" of the heading, light cyan
    {3, 40, 9},   // the rule, light blue
    {4, 4, 14},   // "N" of NIGHT OWL, yellow
    {4, 22, 10},  // "S" of SPRINGFIELD, light green
    {5, 22, 12},  // "R" of the city's own colour code, light red
    {15, 78, 9},  // the last corner of the totals box
};

}  // namespace dayscan
