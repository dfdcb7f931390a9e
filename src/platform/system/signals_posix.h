#pragma once

// What the POSIX terminal needs of the signals beyond signals.h: a wait that
// lets the held signals in.

#include <poll.h>
#include <time.h>

#include "platform/system/signals.h"

namespace dayscan {

/// Waits as ppoll does, the signals that `held` holds let in only while it
/// waits, so that none comes between a look at what the handlers set and
/// the wait. Not signal-safe.
int PollLettingSignalsIn(pollfd* fds, nfds_t count, const timespec* wait,
                         const EndSignalsHeld& held);

}  // namespace dayscan
