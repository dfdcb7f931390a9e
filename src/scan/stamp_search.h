#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace dayscan {

// The search for today's stamp. It looks first for the stamp's first
// character that is not a digit (the "/" of a date), which is rare in a
// log, and compares the stamp only where that stands.
struct StampSearch {
  explicit StampSearch(std::string_view today)
      : stamp(today), anchor(today.find_first_not_of("0123456789")) {}

  /// Where the stamp first stands in `text` at `from` or after it; npos
  /// when it does not.
  std::size_t Find(std::string_view text, std::size_t from) const {
    if (anchor == std::string_view::npos)
      return text.find(stamp, from);
    const std::size_t after = stamp.size() - anchor - 1;  // stamp bytes after the anchor
    const std::size_t end = text.size() - std::min(after, text.size());
    std::size_t at = from + anchor;
    while (at < end) {
      const void* hit = std::memchr(text.data() + at, stamp[anchor], end - at);
      if (!hit)
        return std::string_view::npos;
      at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
      // A date holds its "/" twice: the next few bytes are looked at in
      // place rather than by another call.
      for (const std::size_t near = std::min(at + kNear, end); at < near; ++at) {
        if (text[at] != stamp[anchor])
          continue;
        const std::size_t start = at - anchor;
        if (text[start] == stamp[0] && text.compare(start, stamp.size(), stamp) == 0)
          return start;
      }
    }
    return std::string_view::npos;
  }

  bool AppearsIn(std::string_view line) const { return Find(line, 0) != std::string_view::npos; }

  static constexpr std::size_t kNear = 4;
  std::string_view stamp;
  std::size_t anchor;
};

/// Whether the line after a separator line opens a record of today.
inline bool IsTodayHeader(std::string_view line, const StampSearch& today) {
  return today.AppearsIn(line) && line.find('[') != std::string_view::npos;
}

}  // namespace dayscan
