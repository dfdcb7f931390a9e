#pragma once

#include <string>

namespace dayscan {

/// The command tail as it was typed: the arguments joined with single
/// blanks, leading blanks removed, letter case kept.
std::string TypedCommandTail(int argc, const char* const* argv);

/// The command tail the program works with: the text after the program's
/// name with leading blanks removed and the letters a to z turned into
/// capitals; nothing else changes.
std::string NormalCommandTail(std::string tail);

/// Leading blanks removed, nothing else changed.
std::string TrimLeadingBlanks(std::string tail);

}  // namespace dayscan
