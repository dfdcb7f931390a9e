#pragma once

#include <string>

namespace dayscan {

/// The command tail: the arguments joined with single blanks, then made
/// normal by NormalCommandTail.
std::string CommandTail(int argc, const char* const* argv);

/// The text after the program's name with leading blanks removed and the
/// letters a to z turned into capitals; nothing else changes.
std::string NormalCommandTail(std::string tail);

}  // namespace dayscan
