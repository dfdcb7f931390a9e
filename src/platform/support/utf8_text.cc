#include "platform/support/utf8_text.h"

#include <cstddef>

namespace dayscan {

namespace {

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// The length of the well-formed sequence that begins at `at`, 0 when none
// does: the lead byte gives the length and the range of the byte after it
// (which rules out over-long forms, surrogates and values past U+10FFFF);
// every later byte is 80 to BF.
std::size_t SequenceAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (InRange(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (InRange(lead, 0xE0, 0xEF)) {
    length = 3;
    if (lead == 0xE0)
      low = 0xA0;
    if (lead == 0xED)
      high = 0x9F;
  } else if (InRange(lead, 0xF0, 0xF4)) {
    length = 4;
    if (lead == 0xF0)
      low = 0x90;
    if (lead == 0xF4)
      high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() - at < length || !InRange(static_cast<unsigned char>(text[at + 1]), low, high))
    return 0;
  for (std::size_t n = 2; n < length; ++n) {
    if (!InRange(static_cast<unsigned char>(text[at + n]), 0x80, 0xBF))
      return 0;
  }
  return length;
}

}  // namespace

void Utf8Evidence::Add(std::string_view text) {
  for (std::size_t at = 0; at < text.size() && !stray_byte_seen_;) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
    } else if (std::size_t length = SequenceAt(text, at); length > 0) {
      sequence_seen_ = true;
      at += length;
    } else {
      stray_byte_seen_ = true;
    }
  }
}

bool HoldsUtf8(std::string_view text) {
  Utf8Evidence evidence;
  evidence.Add(text);
  return evidence.HoldsUtf8();
}

std::string Utf8FileNote(std::string_view file_name) {
  const std::string name(file_name);
  return name + " holds UTF-8, taken as code page 437 byte for byte; to convert it: " +
         "iconv -f UTF-8 -t CP437 " + name;
}

}  // namespace dayscan
