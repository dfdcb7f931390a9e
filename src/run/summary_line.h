#pragma once

#include <string>

#include "state/run_state.h"

namespace dayscan {

/// One line that says what the run did, in words a sysop can search a log
/// for: the callers listed (found, when their bulletin was not put in
/// place) and their date, the node logs read, the callers still on line and
/// those on the exclusion list, left out, and each bulletin replaced, kept,
/// or none.
std::string SummaryLine(const RunState& run);

}  // namespace dayscan
