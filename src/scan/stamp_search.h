#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace dayscan {

// The search for today's stamp in header lines. It looks first for the
// stamp's first character that is not a digit (the "/" of a date), which is
// rare in a header line, and compares the stamp only where that stands.
struct StampSearch {
  explicit StampSearch(std::string_view stamp)
      : stamp(stamp), anchor(stamp.find_first_not_of("0123456789")) {}

  bool HeldBy(std::string_view line) const {
    if (anchor == std::string_view::npos)
      return line.find(stamp) != std::string_view::npos;
    const std::size_t after = stamp.size() - anchor - 1;  // stamp bytes after the anchor
    for (std::size_t from = anchor; from + after < line.size(); ++from) {
      const void* hit = std::memchr(line.data() + from, stamp[anchor], line.size() - after - from);
      if (!hit)
        return false;
      from = static_cast<const char*>(hit) - line.data();
      std::size_t start = from - anchor;
      if (line[start] == stamp[0] && line.compare(start, stamp.size(), stamp) == 0)
        return true;
    }
    return false;
  }

  std::string_view stamp;
  std::size_t anchor;
};

/// Whether the line after a separator line opens a record of today.
inline bool IsTodayHeader(std::string_view line, const StampSearch& today) {
  return today.HeldBy(line) && line.find('[') != std::string_view::npos;
}

}  // namespace dayscan
