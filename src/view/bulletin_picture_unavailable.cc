/*
 * Reports pictures as unavailable, which lets the viewer refuse `--png` before reading a bulletin.
 */
#include "view/bulletin_picture.h"

namespace dayscan {

bool PicturesAvailable() {
  return false;
}

bool DrawBulletinPicture(const BulletinGrid&, std::string&, std::string& error) {
  error = "pictures are not available in this build";
  return false;
}

}  // namespace dayscan
