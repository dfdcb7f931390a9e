#pragma once

// The new files written beside the ones they will replace, kept where a
// signal handler (or a console control handler) may find and remove them.

#include <string>

namespace dayscan {

/// Notes `path` as pending; raises when it cannot be noted.
void AddPending(const std::string& path);
/// Forgets `path`: it was put in place or removed.
void DropPending(const std::string& path);

}  // namespace dayscan
