#include "platform/files/whole_file.h"

#include <cstddef>

#include "platform/files/native_path.h"
#include "platform/files/sys_file.h"
#include "platform/support/failure.h"

namespace dayscan {

bool ReplaceWholeFile(const std::string& name, std::string_view content, std::string& reason,
                      const FileOps& ops) {
  // The same replacement as the bulletins', through the same seam: a new
  // file beside the old one, written, synced and renamed in its place, with
  // the old file's mode. The name is the user's, as typed: a file at
  // another spelling may be anyone's.
  Replacement replacement;
  try {
    replacement = ops.open_replacement(name, std::string(kNameAsTyped));
    ops.write(replacement.handle, content.data(), content.size(), replacement.target);
    ops.sync(replacement.handle, replacement.target);
    ops.replace(replacement);
    ops.keep_replaced(replacement);
    return true;
  } catch (const Failure& failure) {
    if (replacement.handle != kNoHandle)
      ops.discard(replacement);
    // The reason without the name it is about, which the caller gives.
    const std::size_t named = failure.what.find(": ");
    reason = named == std::string::npos ? failure.what : failure.what.substr(named + 2);
    return false;
  }
}

}  // namespace dayscan
