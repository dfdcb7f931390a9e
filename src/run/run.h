#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/console/console.h"
#include "platform/files/file_system.h"
#include "platform/system/date.h"

namespace dayscan {

/// The whole run on the given console, date and command tail as typed, in
/// the current directory of `file_system` (none: the system's own). Every
/// end of the run comes back here with all files closed; returns the exit
/// status, and, when asked for, the line that says what the run did.
int RunDayscan(Console& console, const std::function<Date()>& today, const std::string& typed_tail,
               std::shared_ptr<FileSystem> file_system = nullptr,
               std::string* summary_line = nullptr);

/// What a test build of the program puts into a run on the system: other
/// files (none: the system's own), and a call as each pause begins.
struct SystemRunHooks {
  std::shared_ptr<FileSystem> file_system;
  std::function<void()> on_pause;
};

/// The program's entry: the run on the process's terminal and clock.
int RunOnSystem(int argc, const char* const* argv, const SystemRunHooks& hooks = {});

}  // namespace dayscan
