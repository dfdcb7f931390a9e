#pragma once

#include <string>

namespace dayscan {

/// The usage text, or the version line, that the command tail as typed asks
/// for (`--help`, `-h`, `-?`, `/?`, `--version`, `-v`, in any letter case,
/// alone on the line); empty when it asks for a run. Decided before anything
/// is read or shown, so that it works in any directory.
std::string HelpOrVersionText(const std::string& typed_tail);

/// Writes that text to standard output; returns the exit status, 1 with a
/// line on standard error when it could not be written (a full disk).
int PrintHelpOrVersion(const std::string& text);

}  // namespace dayscan
