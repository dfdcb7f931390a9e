#pragma once

#include <string>

#include "state/run_state.h"

namespace dayscan {

inline constexpr char kHeaderFile[] = "DAYSCAN.HDR";

/// Creates the bulletin and writes the header-file lines, a blank line, the
/// column heading and the rule.
void WriteBulletinHeading(RunState& run);
/// Writes the no-calls line when nobody was listed.
void WriteNoCallsLine(RunState& run);

/// A rule line: colour code 2 and 79 "─".
std::string RuleLine(const RunState& run);

}  // namespace dayscan
