#include "platform/console/terminal_style.h"

#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>

namespace dayscan {

namespace {

bool IsSet(const char* value) {
  return value != nullptr && *value != '\0';
}

// The character set of a locale name such as "en_US.UTF-8@euro": what stands
// between the dot and the at sign, told apart without regard to case or
// hyphen, as the C library names them.
bool NamesUtf8(std::string_view locale) {
  std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos)
    return false;
  std::string_view charset = locale.substr(dot + 1, locale.find('@', dot) - dot - 1);
  std::string folded;
  for (char c : charset) {
    if (c != '-')
      folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return folded == "utf8";
}

}  // namespace

TerminalStyle StyleFromEnvironment(const std::function<const char*(const char*)>& variable) {
  TerminalStyle style;
  const char* term = variable("TERM");
  style.escapes = IsSet(term) && std::string_view(term) != "dumb";
  // The first of these that is set names the locale of the character set.
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    locale = variable(name);
    if (IsSet(locale))
      break;
  }
  style.utf8 = IsSet(locale) && NamesUtf8(locale);
  style.colours = !IsSet(variable("NO_COLOR"));
  return style;
}

TerminalStyle EnvironmentStyle() {
  return StyleFromEnvironment([](const char* name) { return std::getenv(name); });
}

}  // namespace dayscan
