#pragma once

// Example logs are kept as templates whose dates are written in when the
// demo or a test needs them, since only today's records are listed.

#include <string>
#include <string_view>

#include "platform/system/date.h"

namespace dayscan {

/// The template with "{TODAY}" and "{YESTERDAY}" replaced by those dates as
/// MM/DD/YY and every line ending in CR LF, as the board writes its logs.
std::string StampLog(std::string_view log_template, const Date& today);

}  // namespace dayscan
