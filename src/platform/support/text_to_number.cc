#include "platform/support/text_to_number.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/support/failure.h"

namespace dayscan {

namespace {

bool IsSkipped(char c) {
  // Most bytes are above the blank: one compare settles them.
  return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || c == '\t' || c == '\n' || c == '\r');
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The text read as if it had no blanks; '\0' past its end.
struct Compact {
  std::string_view text;
  std::size_t at = 0;

  char Peek() {
    while (at < text.size() && IsSkipped(text[at]))
      ++at;
    return at < text.size() ? text[at] : '\0';
  }
  char Take() {
    char c = Peek();
    ++at;
    return c;
  }
  // Appends the digits from here on, blanks among them passed over; false
  // when there is none. A run of digits is taken at once: a number of
  // thousands of digits is read as quickly as a short one is.
  bool TakeDigits(std::string& number) {
    bool any = false;
    while (IsDigit(Peek())) {
      const std::size_t start = at;
      while (at < text.size() && IsDigit(text[at]))
        ++at;
      number.append(text, start, at - start);
      any = true;
    }
    return any;
  }
};

}  // namespace

float TextToNumber(std::string_view text) {
  // The longest prefix of the form [sign] digits [. digits] [E [sign] digits].
  Compact in{text};
  std::string number;
  if (in.Peek() == '+' || in.Peek() == '-')
    number += in.Take();
  bool digits = in.TakeDigits(number);
  if (in.Peek() == '.') {
    number += in.Take();
    digits = in.TakeDigits(number) || digits;
  }
  if (!digits)
    return 0;
  const char e = in.Peek();
  if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
    Compact mark = in;
    mark.Take();
    std::string exponent = "e";
    if (mark.Peek() == '+' || mark.Peek() == '-')
      exponent += mark.Take();
    if (mark.TakeDigits(exponent))
      number += exponent;
  }

  double value = std::strtod(number.c_str(), nullptr);
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
    RaiseFailure(kOverflow, "number " + number);
  return static_cast<float>(value);
}

}  // namespace dayscan
