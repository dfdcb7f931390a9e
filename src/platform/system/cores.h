#pragma once

// How many processor cores this process may run on. One implementation per
// system (cores_posix.cc, cores_win32.cc).

namespace dayscan {

/// The cores the process may use (its affinity, as `taskset` sets it), at
/// least 1.
int UsableCores();

}  // namespace dayscan
