#pragma once

// What the environment says about the terminal on standard output: whether
// it takes escape sequences, which characters it shows, and whether the user
// wants colours. Portable: both systems read the same variables.

#include <functional>

namespace dayscan {

struct TerminalStyle {
  /// TERM is set and not "dumb": the screen can be drawn with cursor moves.
  bool escapes = true;
  /// The locale's character set is UTF-8; else ASCII stand-ins are shown.
  bool utf8 = true;
  /// NO_COLOR is unset or empty.
  bool colours = true;
};

/// The style from the variables TERM, LC_ALL, LC_CTYPE, LANG and NO_COLOR
/// as `variable` gives them (nullptr for one that is not set).
TerminalStyle StyleFromEnvironment(const std::function<const char*(const char*)>& variable);

/// The style from the process's environment.
TerminalStyle EnvironmentStyle();

}  // namespace dayscan
