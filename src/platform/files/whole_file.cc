#include "platform/files/whole_file.h"

#include <cstddef>

#include "platform/files/native_path.h"
#include "platform/support/failure.h"

namespace dayscan {

bool ReplaceWholeFile(const std::string& name, std::string_view content, std::string& reason,
                      FileSystem& system) {
  // The same replacement as the bulletins', through the same seam: a new
  // file beside the old one, written, synced and renamed in its place, with
  // the old file's mode. The name is the user's, as typed: a file at
  // another spelling may be anyone's.
  Replacement replacement;
  try {
    replacement = system.NewFile(name, std::string(kNameAsTyped));
    system.Write(replacement.File(), content.data(), content.size());
    system.Sync(replacement.File());
    system.Replace(replacement);
    system.KeepReplaced(replacement);
    return true;
  } catch (const Failure& failure) {
    if (replacement.handle != kNoHandle)
      system.Discard(replacement);
    // The reason without the name it is about, which the caller gives.
    const std::size_t named = failure.what.find(": ");
    reason = named == std::string::npos ? failure.what : failure.what.substr(named + 2);
    return false;
  }
}

bool ReplaceWholeFile(const std::string& name, std::string_view content, std::string& reason) {
  SystemFiles system;
  return ReplaceWholeFile(name, content, reason, system);
}

}  // namespace dayscan
