#pragma once

// The signals whose default action ends a process, as this system has
// them, for the handlers of signals_posix.cc.

#include <vector>

namespace dayscan {

/// Every such signal that a process may catch, the faults among them. Not
/// signal-safe (the list is made on the first call).
const std::vector<int>& EndSignals();
/// Whether `signal_number` reports a fault of the program itself (or is
/// sent as one): its handler is installed even where the caller ignores it.
/// Signal-safe.
bool IsFaultSignal(int signal_number);

/// The signal's name as "SIGTERM", into `name`. Signal-safe.
void SignalName(int signal_number, char (&name)[16]);

/// Where the hard limit of CPU time is set and no softer one comes before
/// it, arms a timer that sends SIGXCPU a little before it: the kernel ends
/// the process at the hard limit by SIGKILL, which no handler sees. Not
/// signal-safe.
void WarnBeforeHardCpuLimit();

}  // namespace dayscan
