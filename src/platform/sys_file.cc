/*
 * Gathers the system's file functions into one FileOps table for callers to work through, and
 * tells whether two names mean one file.
 */
#include "platform/sys_file.h"

#include <filesystem>
#include <system_error>

#include "platform/native_path.h"

namespace dayscan {

bool SysSameFile(const std::string& name, const std::string& other, const std::string& typed) {
  // With an error code given, equivalent reports a failure here instead of throwing, and the
  // answer is then false.
  std::error_code error;
  return std::filesystem::equivalent(NativePath(name, typed), NativePath(other, typed), error) &&
         !error;
}

FileOps SystemFileOps() {
  FileOps ops;
  ops.open = SysOpen;
  ops.read = SysRead;
  ops.write = SysWrite;
  ops.length = SysLength;
  ops.close = SysClose;
  ops.close_quietly = SysCloseQuietly;
  ops.remove = SysDelete;
  ops.exists = SysExists;
  ops.open_replacement = SysOpenReplacement;
  ops.sync = SysSync;
  ops.replace = SysReplace;
  ops.discard = SysDiscard;
  ops.same_file = SysSameFile;
  return ops;
}

}  // namespace dayscan
