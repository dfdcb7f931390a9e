#pragma once

#include <string>
#include <string_view>

namespace dayscan {

/// A file name as it may be shown on a terminal or in a page: control
/// bytes, C1 controls and bytes that are not UTF-8 become \xHH, so that a
/// name can never act on what shows it. Everything else stands as typed.
std::string ShownName(std::string_view name);

}  // namespace dayscan
