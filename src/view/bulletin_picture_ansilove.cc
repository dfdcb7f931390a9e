#include "view/bulletin_picture.h"

#include <ansilove.h>
#include <cstdint>

#include "platform/console/console.h"

namespace dayscan {

namespace {

// What went wrong, in the viewer's words: the library's failure to make or
// encode the picture is a lack of memory.
std::string DrawingError(ansilove_ctx& context) {
  if (context.error == ANSILOVE_MEMORY_ERROR || context.error == ANSILOVE_GD_ERROR)
    return "not enough memory for the picture";
  return ansilove_error(&context);
}

}  // namespace

bool PicturesAvailable() {
  return true;
}

bool DrawBulletinPicture(const BulletinGrid& grid, std::string& png, std::string& error) {
  std::string cells = TextModeCells(grid);
  // An empty bulletin is one blank row, since a picture has a size.
  if (cells.empty())
    cells = TextModeCells(BulletinGrid{{GridRow{}}, {}});
  ansilove_ctx context;
  ansilove_options options;
  if (ansilove_init(&context, &options) != 0) {
    error = ansilove_error(&context);
    return false;
  }
  // The cells are handed over in memory; the library maps files itself
  // only through ansilove_loadfile, so it must not unmap this buffer.
  context.buffer = reinterpret_cast<std::uint8_t*>(cells.data());
  context.length = cells.size();
  context.maplen = 0;
  options.columns = kColumns;
  options.font = ANSILOVE_FONT_CP437;
  options.bits = kPictureCellWidth;
  bool drawn = ansilove_binary(&context, &options) == 0;
  if (drawn)
    png.assign(reinterpret_cast<const char*>(context.png.buffer), context.png.length);
  else
    error = DrawingError(context);
  context.buffer = nullptr;
  ansilove_clean(&context);
  return drawn;
}

}  // namespace dayscan
