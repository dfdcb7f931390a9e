/*
 * Joins the arguments after the program's name, then trims and capitalises the result as a whole.
 */
#include "platform/command_tail.h"

#include <algorithm>

namespace dayscan {

std::string CommandTail(int argc, const char* const* argv) {
  std::string tail;
  for (int n = 1; n < argc; ++n) {
    if (n > 1)
      tail += ' ';
    tail += argv[n];
  }
  return NormalCommandTail(std::move(tail));
}

std::string NormalCommandTail(std::string tail) {
  // For blanks alone the search gives npos, which min cuts to the length.
  tail.erase(0, std::min(tail.find_first_not_of(' '), tail.size()));
  for (char& c : tail) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return tail;
}

}  // namespace dayscan
