#pragma once

// What the system's files and the files held in memory share beside the
// seam itself (file_system.h), and what a signal handler may call.

#include <string>

#include "platform/files/file_system.h"

namespace dayscan {

/// The name of the new file that is written beside `name` and then takes its
/// place: the last letter of the extension becomes "$" (TODAY.BBS gives
/// TODAY.BB$, TODAY.RIP gives TODAY.RI$), a name without one gets ".$$$".
/// Each bulletin has its own, so runs for two bulletins never meet.
std::string NewFileName(const std::string& name);

/// Where this system's files behave differently from another's; the
/// in-memory file system follows them.
struct SysFileRules {
  /// A read-only file may be deleted from a directory that may be written to.
  bool deletes_read_only_files = true;
  /// A file put in place of another takes its name as the program spells
  /// it, rather than keeping the old file's letter case.
  bool replace_names_as_given = false;
};
SysFileRules SystemFileRules();

}  // namespace dayscan
