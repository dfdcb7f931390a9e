/*
 * Answers for picture drawing when none is built in: the availability check is false, and loading
 * or either form of drawing fails with the same reason, leaving the picture string as it was.
 */
#include "view/bulletin_picture.h"

namespace dayscan {

namespace {

constexpr char kUnavailable[] = "pictures are not available in this build";

}  // namespace

// Never made: there is no library to load.
struct PictureLibrary {};

bool PicturesAvailable() {
  return false;
}

std::shared_ptr<const PictureLibrary> LoadPictureLibrary(std::string& reason) {
  reason = kUnavailable;
  return nullptr;
}

bool DrawBulletinPicture(const PictureLibrary&, const BulletinGrid&, std::string&,
                         std::string& error) {
  error = kUnavailable;
  return false;
}

bool DrawBulletinPicture(const BulletinGrid&, std::string&, std::string& error) {
  error = kUnavailable;
  return false;
}

}  // namespace dayscan
