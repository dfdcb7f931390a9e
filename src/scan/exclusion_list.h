#pragma once

#include <string>
#include <string_view>

#include "state/run_state.h"

namespace dayscan {

/// The optional list of callers that the bulletin leaves out, one name a
/// line, in the board's directory beside the header file.
inline constexpr char kExclusionFile[] = "DAYSCAN.EXC";

/// Reads the exclusion list, when there is one with content, on channel 1:
/// a leading byte-order mark passed over, empty lines and lines that begin
/// with ";" too. It is opened and judged as the header file is.
void ReadExclusionList(RunState& run);

/// A caller's name as the list compares it: blanks at either end removed,
/// the letters a to z in capitals.
std::string ComparedName(std::string_view name);

/// True when the exclusion list names the caller.
bool OnExclusionList(const RunState& run, std::string_view caller_name);

}  // namespace dayscan
