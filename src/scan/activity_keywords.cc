#include "scan/activity_keywords.h"

#include <cstddef>

namespace dayscan {

namespace {

// The first two bytes of each keyword, as a table of every pair of bytes:
// most places of a line begin none, and are passed over at one look.
struct KeywordPairs {
  constexpr KeywordPairs() {
    for (std::string_view keyword : {"DOOR #:", "ONELINER:", "left in", "uploaded", "user added",
                                     "UPLOADED", "downloaded", "CARRIER", "EXCEEDED", "Logged"})
      begins[Index(keyword[0], keyword[1])] = true;
  }
  static constexpr std::size_t Index(char first, char second) {
    return static_cast<unsigned char>(first) << 8 | static_cast<unsigned char>(second);
  }
  constexpr bool Begins(char first, char second) const { return begins[Index(first, second)]; }
  bool begins[1 << 16] = {};
};

}  // namespace

// One pass over the line: each place is looked at once, and only where it
// holds the first two bytes of a keyword is it compared with the keywords
// that begin there, instead of a search of the whole line for each keyword
// in turn, which cost a busy day's scan a fifth of its time.
unsigned KeywordsIn(std::string_view line) {
  unsigned found = 0;
  const auto at = [&](std::size_t i, std::string_view keyword, Keyword bit) {
    if (line.substr(i, keyword.size()) == keyword)
      found |= bit;
  };
  static constexpr KeywordPairs kPairs;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    if (!kPairs.Begins(line[i], line[i + 1]))
      continue;
    switch (line[i]) {
      case 'D': at(i, "DOOR #:", kDoor); break;
      case 'O': at(i, "ONELINER:", kOneLiner); break;
      case 'l': at(i, "left in", kLeftIn); break;
      case 'u':
        at(i, "uploaded", kUploadedSmall);
        at(i, "user added", kUserAdded);
        break;
      case 'U': at(i, "UPLOADED", kUploadedCapitals); break;
      case 'd': at(i, "downloaded", kDownloaded); break;
      case 'C': at(i, "CARRIER", kCarrier); break;
      case 'E': at(i, "EXCEEDED", kExceeded); break;
      case 'L': at(i, "Logged", kLogged); break;
      default: break;
    }
  }
  return found;
}

}  // namespace dayscan
