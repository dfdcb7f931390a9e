#include "platform/files/native_path.h"

namespace dayscan {

// The program's names are already this system's: backslashes separate
// directories (forward slashes are taken too) and letter case is ignored.
// Letter case does not matter here, so the spelling typed is not needed.
std::string NativePath(const std::string& name, const std::string&, DirectoryListings*) {
  return name;
}

}  // namespace dayscan
