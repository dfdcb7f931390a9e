#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <variant>

#include "platform/files/files.h"

namespace dayscan {

/// A value for a template field: a text, or a number of either kind.
using FieldValue = std::variant<std::string_view, std::int16_t, float>;

/// How the texts of the fields are written: as they are, or with every
/// control byte (below 32, and 127) shown as "?".
enum class TextShown { kAsIs, kSafely };

/// Writes one line on `channel` from a template of literal characters and
/// fields: "\" with blanks and a closing "\" is a text field as wide as the
/// group, a run of "#" a numeric field as wide as the run. The values fill
/// the fields in order; the template starts over when its fields run out,
/// and the line stops before the first field that gets no value. Ends the
/// line with CR LF. A failure leaves the part of the line before it
/// written.
void FormatUsing(Files& files, int channel, std::string_view form,
                 std::span<const FieldValue> values, TextShown shown = TextShown::kAsIs);
inline void FormatUsing(Files& files, int channel, std::string_view form,
                        std::initializer_list<FieldValue> values,
                        TextShown shown = TextShown::kAsIs) {
  FormatUsing(files, channel, form, std::span<const FieldValue>(values.begin(), values.size()),
              shown);
}

}  // namespace dayscan
