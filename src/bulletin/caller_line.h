#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "state/records.h"
#include "state/run_state.h"

namespace dayscan {

/// Writes the bulletin line of the current caller.
void WriteCallerLine(RunState& run);

/// The template of a caller line, its City field widened by
/// `city_code_width` so that the @-codes in a city cost no visible columns.
std::string CallerLineTemplate(const ColourCodeTable& colour_codes, std::int16_t city_code_width);

/// `NodeCounter` as decimal text without blanks: "1", "12".
std::string NodeNumber(float node_counter);

}  // namespace dayscan
