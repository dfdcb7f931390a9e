#pragma once

// A whole file written for the viewer, through the replacement the
// bulletins use.

#include <string>
#include <string_view>

#include "platform/files/file_system.h"

namespace dayscan {

/// Puts `content` in place of the named file in one step: readers find the
/// old file or the new one, never a part. The new file is synced and gets
/// the old one's mode, and a symbolic link of this user's or root's is
/// followed. The name is taken as it is spelt: no file at another spelling
/// is looked for. On failure returns false with the reason in `reason`, and the
/// file is as it was. The file is reached through `system`, the seam the
/// bulletins' files go through.
bool ReplaceWholeFile(const std::string& name, std::string_view content, std::string& reason,
                      FileSystem& system);
/// The same on the system's own files.
bool ReplaceWholeFile(const std::string& name, std::string_view content, std::string& reason);

}  // namespace dayscan
