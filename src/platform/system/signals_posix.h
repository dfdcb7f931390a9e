#pragma once

// What the POSIX terminal needs of the signals beyond signals.h: a wait that
// lets the held signals in, and the write that its put-back may make.

#include <poll.h>
#include <time.h>
#include <cstddef>

#include "platform/system/signals.h"

namespace dayscan {

/// Waits as ppoll does, the signals that `held` holds let in only while it
/// waits, so that none comes between a look at what the handlers set and
/// the wait. Not signal-safe.
int PollLettingSignalsIn(pollfd* fds, nfds_t count, const timespec* wait,
                         const EndSignalsHeld& held);

/// Writes all of `size` bytes at `data` to standard output, again where a
/// signal cut a write short; false when the output is gone (a closed pipe, a
/// terminal that is gone). Signal-safe.
bool WriteAllToStandardOutput(const char* data, std::size_t size);

}  // namespace dayscan
