#pragma once

#include <string>
#include <string_view>

namespace dayscan {

/// What the lines of a file tell of its encoding, line by line: it holds
/// UTF-8 when at least one well-formed sequence of two to four bytes stands
/// in it and every byte above 127 belongs to one. A single pair is no proof,
/// since code page 437 box lines hold some ("\xCD\xBB", a double line and
/// its corner), but the box lines around them hold bytes that no UTF-8
/// sequence has.
class Utf8Evidence {
 public:
  void Add(std::string_view text);
  bool HoldsUtf8() const { return sequence_seen_ && !stray_byte_seen_; }

 private:
  bool sequence_seen_ = false;
  bool stray_byte_seen_ = false;
};

/// One text judged alone, as Utf8Evidence judges a file.
bool HoldsUtf8(std::string_view text);

/// The note for a file of the board that holds UTF-8, with the command
/// that converts it.
std::string Utf8FileNote(std::string_view file_name);

}  // namespace dayscan
