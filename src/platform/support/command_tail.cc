/*
 * Joins the arguments into one text and turns it into capitals, with a shared helper cutting the
 * leading blanks in both steps.
 */
#include "platform/support/command_tail.h"

#include <algorithm>
#include <utility>

namespace dayscan {

std::string TypedCommandTail(int argc, const char* const* argv) {
  std::string tail;
  for (int n = 1; n < argc; ++n) {
    if (n > 1)
      tail += ' ';
    tail += argv[n];
  }
  return TrimLeadingBlanks(std::move(tail));
}

std::string NormalCommandTail(std::string tail) {
  tail = TrimLeadingBlanks(std::move(tail));
  for (char& c : tail) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return tail;
}

std::string TrimLeadingBlanks(std::string tail) {
  // For three blanks the search gives npos, which min lowers to 3, so all of them are erased.
  tail.erase(0, std::min(tail.find_first_not_of(' '), tail.size()));
  return tail;
}

}  // namespace dayscan
