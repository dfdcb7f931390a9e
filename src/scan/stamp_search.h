#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/support/find_trio.h"

namespace dayscan {

// The search for today's stamp. It looks first for the stamp's first
// character that is not a digit (the "/" of a date) with the two bytes after
// it ("/DD", the day), many places at a time, and compares the whole stamp
// only where those three stand: a log's other dates and its times pass the
// filter rarely, so it seldom stops.
struct StampSearch {
  explicit StampSearch(std::string_view today)
      : stamp(today),
        anchor(today.find_first_not_of("0123456789")),
        filter(FilterOf(today, anchor)),
        find_filter(FastestTrioFinder()) {}

  /// Where the stamp first stands in `text` at `from` or after it; npos
  /// when it does not.
  std::size_t Find(std::string_view text, std::size_t from) const {
    if (anchor == std::string_view::npos)
      return text.find(stamp, from);
    if (anchor + 2 >= stamp.size())
      return FindByAnchor(text, from);
    for (std::size_t at = from; at < text.size();) {
      const std::size_t hit = at + find_filter(text.data() + at, text.size() - at, filter);
      if (hit >= text.size())
        return std::string_view::npos;
      if (text.compare(hit, stamp.size(), stamp) == 0)
        return hit;
      at = hit + 1;
    }
    return std::string_view::npos;
  }

  bool AppearsIn(std::string_view line) const { return Find(line, 0) != std::string_view::npos; }

  std::string_view stamp;
  std::size_t anchor;
  Trio filter;
  TrioFinder find_filter;

 private:
  static Trio FilterOf(std::string_view stamp, std::size_t anchor) {
    if (anchor == std::string_view::npos || anchor + 2 >= stamp.size())
      return {};
    return {{stamp[anchor], stamp[anchor + 1], stamp[anchor + 2]},
            {anchor, anchor + 1, anchor + 2}};
  }

  // A stamp that ends within two bytes of its first non-digit: that
  // character found with memchr, the stamp compared where it stands.
  std::size_t FindByAnchor(std::string_view text, std::size_t from) const {
    const std::size_t after = stamp.size() - anchor - 1;  // stamp bytes after the anchor
    const std::size_t end = text.size() - std::min(after, text.size());
    for (std::size_t at = from + anchor; at < end; ++at) {
      const void* hit = std::memchr(text.data() + at, stamp[anchor], end - at);
      if (!hit)
        return std::string_view::npos;
      at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
      const std::size_t start = at - anchor;
      if (text.compare(start, stamp.size(), stamp) == 0)
        return start;
    }
    return std::string_view::npos;
  }
};

/// Whether the line after a separator line opens a record of today.
inline bool IsTodayHeader(std::string_view line, const StampSearch& today) {
  return today.AppearsIn(line) && line.find('[') != std::string_view::npos;
}

}  // namespace dayscan
