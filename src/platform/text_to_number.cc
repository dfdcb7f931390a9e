/*
 * Reads a float from loosely formatted text: blanks are dropped first, then the longest leading
 * number is copied into a buffer that strtod converts. Text without a leading number gives 0, and
 * a value beyond float's range raises kOverflow.
 */
#include "platform/text_to_number.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/failure.h"

namespace dayscan {

namespace {

bool IsSkipped(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

float TextToNumber(std::string_view text) {
  std::string compact;
  for (char c : text) {
    if (!IsSkipped(c))
      compact += c;
  }

  // The longest prefix of the form [sign] digits [. digits] [E [sign] digits].
  std::size_t n = 0;
  std::string number;
  if (n < compact.size() && (compact[n] == '+' || compact[n] == '-'))
    number += compact[n++];
  bool digits = false;
  while (n < compact.size() && IsDigit(compact[n])) {
    number += compact[n++];
    digits = true;
  }
  if (n < compact.size() && compact[n] == '.') {
    number += compact[n++];
    while (n < compact.size() && IsDigit(compact[n])) {
      number += compact[n++];
      digits = true;
    }
  }
  if (!digits)
    return 0;
  // strtod knows no D exponent, so either letter becomes e: "2d1" is converted as "2e1", giving
  // 20.
  if (n < compact.size() && (compact[n] == 'E' || compact[n] == 'e' || compact[n] == 'D' ||
                             compact[n] == 'd')) {
    std::size_t mark = n + 1;
    std::string exponent = "e";
    if (mark < compact.size() && (compact[mark] == '+' || compact[mark] == '-'))
      exponent += compact[mark++];
    // The exponent joins the number only once a digit is seen, so "1e+" still reads as 1.
    if (mark < compact.size() && IsDigit(compact[mark])) {
      while (mark < compact.size() && IsDigit(compact[mark]))
        exponent += compact[mark++];
      number += exponent;
    }
  }

  double value = std::strtod(number.c_str(), nullptr);
  // Checked while still a double, since casting an out-of-range value to float is undefined.
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
    RaiseFailure(kOverflow, "number " + number);
  return static_cast<float>(value);
}

}  // namespace dayscan
