// The number of a line, counted only when a report asks for it.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/files/channel.h"
#include "platform/files/files.h"

namespace dayscan {

std::int64_t LineNumber(Files& files, int channel) {
  Channel& ch = OpenChannel(files, channel);
  if (ch.line_start < 0)
    return 0;
  // The reading never counts lines, which would cost it a look at every
  // byte; they are counted here, from the file's start, only when asked,
  // through the same handle: the name is not opened again. Reads at a given
  // place may move the handle's own (they do on Windows), so the channel
  // reads at its own position from here on.
  ch.moved = true;
  FileSystem& system = *files.system;
  std::int64_t lines = 1;
  try {
    // No larger than what is counted: a failure early in a log costs little.
    std::vector<char> chunk(static_cast<std::size_t>(
        std::clamp<std::int64_t>(ch.line_start, 1, static_cast<std::int64_t>(kReadChunk))));
    for (std::int64_t at = 0; at < ch.line_start;) {
      std::size_t want = static_cast<std::size_t>(
          std::min<std::int64_t>(ch.line_start - at, static_cast<std::int64_t>(chunk.size())));
      std::size_t got = system.ReadAt(ch.file, chunk.data(), want, at);
      if (got == 0)
        break;
      lines += std::count(chunk.data(), chunk.data() + got, '\n');
      at += static_cast<std::int64_t>(got);
      // A hole of a sparse log holds no line end.
      if (chunk[got - 1] == '\0')
        at = std::clamp(system.NextData(ch.file, at), at, ch.line_start);
    }
  } catch (const Failure&) {
    lines = 0;
  }
  return lines;
}

}  // namespace dayscan
