/*
 * Makes a name fit for a message: printable UTF-8 characters pass unchanged, and any other byte
 * becomes \x and two hex digits.
 */
#include "view/shown_name.h"

#include <cstddef>
#include <cstdint>

namespace dayscan {

namespace {

// The length of the UTF-8 sequence at the start of `text` when it is one
// of a printable character, else 0.
std::size_t PrintableSequence(std::string_view text) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  // Needs a non-empty `text`, which the loop in ShownName ensures.
  std::uint8_t lead = byte(0);
  if (lead >= 0x20 && lead < 0x7f)
    return 1;
  std::size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                       : lead >= 0xe0 && lead <= 0xef ? 3
                       : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                      : 0;
  if (length == 0 || text.size() < length)
    return 0;
  // Keeps the lead's payload bits: five for length 2 (mask 0x1f), four for 3, three for 4.
  char32_t c = lead & (0x7f >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80)
      return 0;
    c = (c << 6) | (byte(i) & 0x3f);
  }
  // An overlong form is refused: E0 80 AF decodes to 0x2f, below 0x800.
  bool shortest = c >= (length == 2 ? 0x80u : length == 3 ? 0x800u : 0x10000u);
  bool c1_control = c >= 0x80 && c < 0xa0;
  bool surrogate = c >= 0xd800 && c < 0xe000;
  return shortest && !c1_control && !surrogate && c <= 0x10ffff ? length : 0;
}

}  // namespace

std::string ShownName(std::string_view name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string shown;
  while (!name.empty()) {
    std::size_t length = PrintableSequence(name);
    if (length > 0) {
      shown += name.substr(0, length);
      name.remove_prefix(length);
    } else {
      std::uint8_t byte = static_cast<std::uint8_t>(name[0]);
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
      // Only one byte is dropped, so a valid character right after a broken sequence is still
      // recognised.
      name.remove_prefix(1);
    }
  }
  return shown;
}

}  // namespace dayscan
