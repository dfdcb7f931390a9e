#pragma once

#include <string>

namespace dayscan {

/// The command tail: the arguments joined with single blanks, leading blanks
/// removed and the letters a to z turned into capitals.
std::string CommandTail(int argc, const char* const* argv);

}  // namespace dayscan
