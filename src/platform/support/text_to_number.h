#pragma once

#include <string_view>

namespace dayscan {

/// The number at the start of `text`: blanks, tabs, line feeds and carriage
/// returns are skipped wherever they stand; sign, digits, decimal point and
/// exponent are read as far as they go; 0 when no number begins the text.
/// A value beyond single precision raises an overflow failure.
float TextToNumber(std::string_view text);

}  // namespace dayscan
