#include "platform/files/pending_files.h"

#include <atomic>
#include <cstring>

#include "platform/files/sys_file.h"
#include "platform/support/failure.h"

namespace dayscan {

namespace {

// A slot's path is whole before the slot is marked in use, and the marks
// are lock-free, so a handler that interrupts anything here reads either
// nothing or a whole path.
struct PendingFile {
  std::atomic<bool> in_use{false};
  char path[4096] = {};
};
static_assert(std::atomic<bool>::is_always_lock_free);

PendingFile g_pending[4];

}  // namespace

void AddPending(const std::string& path) {
  for (PendingFile& slot : g_pending) {
    if (slot.in_use)
      continue;
    if (path.size() >= sizeof slot.path)
      RaiseFailure(kBadFileName, path);
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.in_use = true;
    return;
  }
  RaiseFailure(kFileAlreadyOpen, path);
}

void DropPending(const std::string& path) {
  for (PendingFile& slot : g_pending) {
    if (slot.in_use && path == slot.path)
      slot.in_use = false;
  }
}

void RemovePendingFiles() {
  for (PendingFile& slot : g_pending) {
    if (slot.in_use)
      SysRemoveQuietly(slot.path);
  }
}

}  // namespace dayscan
