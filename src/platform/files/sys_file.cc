#include "platform/files/sys_file.h"

#include <memory>

#include "platform/files/directory_listing.h"

namespace dayscan {

std::string NewFileName(const std::string& name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot + 1 == name.size())
    return name.substr(0, dot) + ".$$$";
  return name.substr(0, name.size() - 1) + "$";
}

FileOps SystemFileOps() {
  // The run's own listings for the letter-case lookup, shared by its
  // operations and by no other run's.
  std::shared_ptr<DirectoryListings> listings = MakeDirectoryListings();
  FileOps ops;
  ops.open = [listings](const std::string& name, OpenMode mode, const std::string& typed,
                        std::string* shown) {
    return SysOpen(name, mode, typed, shown, listings.get());
  };
  ops.read = [](FileHandle handle, char* data, std::size_t size, const std::string& name) {
    return SysRead(handle, data, size, name);
  };
  ops.read_at = [](FileHandle handle, char* data, std::size_t size, std::int64_t offset,
                   const std::string& name) { return SysReadAt(handle, data, size, offset, name); };
  ops.write = [](FileHandle handle, const char* data, std::size_t size, const std::string& name) {
    SysWrite(handle, data, size, name);
  };
  ops.length = [](FileHandle handle, const std::string& name) { return SysLength(handle, name); };
  ops.next_data = [](FileHandle handle, std::int64_t offset) {
    return SysNextData(handle, offset);
  };
  ops.close = [](FileHandle handle, const std::string& name) { SysClose(handle, name); };
  ops.close_quietly = [](FileHandle handle) { SysCloseQuietly(handle); };
  ops.remove = [listings](const std::string& name, const std::string& typed) {
    SysDelete(name, typed, listings.get());
  };
  ops.open_replacement = [listings](const std::string& name, const std::string& typed) {
    return SysOpenReplacement(name, typed, listings.get());
  };
  ops.sync = [](FileHandle handle, const std::string& name) { SysSync(handle, name); };
  ops.replace = [](Replacement& replacement) { SysReplace(replacement); };
  ops.keep_replaced = [](Replacement& replacement) { SysKeepReplaced(replacement); };
  ops.discard = [](Replacement& replacement) { SysDiscard(replacement); };
  ops.same_file = [listings](const std::string& name, const std::string& other,
                             const std::string& typed) {
    return SysSameFile(name, other, typed, listings.get());
  };
  return ops;
}

}  // namespace dayscan
