#pragma once

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/files/files.h"

namespace dayscan {

/// A value for a template field: a text, or a number of either kind.
using FieldValue = std::variant<std::string_view, std::int16_t, float>;

/// Writes one line on `channel` from a template of literal characters and
/// fields: "\" with blanks and a closing "\" is a text field as wide as the
/// group, a run of "#" a numeric field as wide as the run. The values fill
/// the fields in order; the template starts over when its fields run out,
/// and the line stops before the first field that gets no value. Ends the
/// line with CR LF. The line goes out piece by piece, so a failure leaves
/// the part written before it.
void FormatUsing(Files& files, int channel, std::string_view form,
                 const std::vector<FieldValue>& values);

}  // namespace dayscan
