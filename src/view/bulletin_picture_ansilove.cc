#include "view/bulletin_picture.h"

#include <ansilove.h>
#include <cstdint>
#include <cstring>

#include "platform/console/console.h"
#include "platform/system/shared_library.h"

namespace dayscan {

// The library's functions, their types taken from its header so that a
// change of signature there fails the build.
struct PictureLibrary {
  SharedLibrary library;
  decltype(&ansilove_init) init = nullptr;
  decltype(&ansilove_error) error = nullptr;
  decltype(&ansilove_binary) binary = nullptr;
  decltype(&ansilove_clean) clean = nullptr;

  ~PictureLibrary() { UnloadSharedLibrary(library); }
};

namespace {

// Sets `function` to the library's function of that name; false with the
// reason when it has none.
template <typename Function>
bool Find(const SharedLibrary& library, const char* name, Function& function, std::string& reason) {
  // Copied, not cast: ISO C++ has no cast from an object's address to a
  // function's, though the loader gives the one as the other.
  void* address = FindLibraryFunction(library, name, reason);
  static_assert(sizeof function == sizeof address);
  std::memcpy(&function, &address, sizeof function);
  return function != nullptr;
}

// What went wrong, in the viewer's words: the library's failure to make or
// encode the picture is a lack of memory.
std::string DrawingError(const PictureLibrary& library, ansilove_ctx& context) {
  if (context.error == ANSILOVE_MEMORY_ERROR || context.error == ANSILOVE_GD_ERROR)
    return "not enough memory for the picture";
  return library.error(&context);
}

}  // namespace

bool PicturesAvailable() {
  return true;
}

std::shared_ptr<const PictureLibrary> LoadPictureLibrary(std::string& reason) {
  auto loaded = std::make_shared<PictureLibrary>();
  std::string why;
  if (!LoadSharedLibrary(DAYSCAN_ANSILOVE_LIBRARY, loaded->library, why) ||
      !Find(loaded->library, "ansilove_init", loaded->init, why) ||
      !Find(loaded->library, "ansilove_error", loaded->error, why) ||
      !Find(loaded->library, "ansilove_binary", loaded->binary, why) ||
      !Find(loaded->library, "ansilove_clean", loaded->clean, why)) {
    reason = "the picture library cannot be loaded (" + why + ")";
    return nullptr;
  }
  return loaded;
}

bool DrawBulletinPicture(const PictureLibrary& library, const BulletinGrid& grid, std::string& png,
                         std::string& error) {
  std::string cells = TextModeCells(grid);
  // An empty bulletin is one blank row, since a picture has a size.
  if (cells.empty())
    cells = TextModeCells(BulletinGrid{{GridRow{}}, {}});
  ansilove_ctx context;
  ansilove_options options;
  if (library.init(&context, &options) != 0) {
    error = library.error(&context);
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
  bool drawn = library.binary(&context, &options) == 0;
  if (drawn)
    png.assign(reinterpret_cast<const char*>(context.png.buffer), context.png.length);
  else
    error = DrawingError(library, context);
  context.buffer = nullptr;
  library.clean(&context);
  return drawn;
}

bool DrawBulletinPicture(const BulletinGrid& grid, std::string& png, std::string& error) {
  std::shared_ptr<const PictureLibrary> library = LoadPictureLibrary(error);
  return library && DrawBulletinPicture(*library, grid, png, error);
}

}  // namespace dayscan
