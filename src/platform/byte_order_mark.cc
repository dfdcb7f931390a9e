#include "platform/byte_order_mark.h"

#include <string_view>

namespace dayscan {

void SkipByteOrderMark(Files& files, int channel) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  char start[kMark.size()];
  const bool marked = PositionalReader(files, channel)(start, sizeof start, 0) == sizeof start &&
                      std::string_view(start, sizeof start) == kMark;
  // Set in either case: the look at the start may have moved the handle's
  // own position (it does on Windows), and the channel then reads at its own.
  MoveReadPosition(files, channel, marked ? static_cast<std::int64_t>(kMark.size()) : 0);
}

}  // namespace dayscan
