#include "platform/command_tail.h"

namespace dayscan {

std::string CommandTail(int argc, const char* const* argv) {
  std::string tail;
  for (int n = 1; n < argc; ++n) {
    if (n > 1)
      tail += ' ';
    tail += argv[n];
  }
  tail.erase(0, tail.find_first_not_of(' ') == std::string::npos
                    ? tail.size()
                    : tail.find_first_not_of(' '));
  for (char& c : tail) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return tail;
}

}  // namespace dayscan
