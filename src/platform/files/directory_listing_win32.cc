#include "platform/files/directory_listing.h"

namespace dayscan {

// Letter case does not matter to this system's names: nothing is listed.
std::shared_ptr<DirectoryListings> MakeDirectoryListings() {
  return nullptr;
}

}  // namespace dayscan
