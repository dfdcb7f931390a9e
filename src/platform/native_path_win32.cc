#include "platform/native_path.h"

namespace dayscan {

// The program's names are already this system's: backslashes separate
// directories (forward slashes are taken too) and letter case is ignored.
std::string NativePath(const std::string& name) {
  return name;
}

// Letter case does not matter here, so the spelling typed is not needed.
void KeepTypedSpelling(const std::string&) {}

}  // namespace dayscan
