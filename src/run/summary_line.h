#pragma once

#include <string>

#include "run/run_state.h"

namespace dayscan {

/// One line that says what the run did, in words a sysop can search a log
/// for: the callers listed (found, when no new bulletin took the old one's
/// place) and their date, the node logs read, the callers still on line and
/// those on the exclusion list, left out, and each bulletin replaced, kept
/// or not there.
std::string SummaryLine(const RunState& run);

}  // namespace dayscan
