#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace dayscan {

/// The pieces one after another, in a string given its room once: a line
/// built of many pieces costs one allocation, not one for each piece.
inline std::string Joined(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (std::string_view piece : pieces)
    size += piece.size();
  std::string text;
  text.reserve(size);
  for (std::string_view piece : pieces)
    text += piece;
  return text;
}

}  // namespace dayscan
