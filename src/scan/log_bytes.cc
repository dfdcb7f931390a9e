#include "scan/log_bytes.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/files/files.h"
#include "platform/support/failure.h"
#include "platform/support/find_run.h"

namespace dayscan {

namespace {

// A line start is looked for in small reads first: it is rarely far.
constexpr std::size_t kFirstLook = 4 << 10;

// Where `byte` last stands in `bytes`; npos when it does not. It looks back
// a block at a time with memchr: in a log the last line end is near, and
// in a long line the blocks pass quickly.
std::size_t FindLastIn(std::string_view bytes, char byte) {
  // With 150 bytes the blocks run from 86 to 150, then 22 to 86, then 0 to 22.
  constexpr std::size_t kBlock = 64;
  for (std::size_t end = bytes.size(); end > 0;) {
    const std::size_t begin = end > kBlock ? end - kBlock : 0;
    const char* last = nullptr;
    // memchr looks forward, so each hit is remembered and the search goes on one byte after it;
    // the hit left at the end is the block's last.
    for (const char* at = bytes.data() + begin;
         (at = static_cast<const char*>(std::memchr(at, byte, bytes.data() + end - at))); ++at)
      last = at;
    if (last)
      return static_cast<std::size_t>(last - bytes.data());
    end = begin;
  }
  return std::string_view::npos;
}

// Where the bytes the window holds end in the log.
std::int64_t HeldEnd(const PieceWindow& w) {
  return w.start + static_cast<std::int64_t>(w.size);
}

// Moves the window's start to `at`, keeping what it holds from there on.
void MoveWindowTo(PieceWindow& w, std::int64_t at) {
  const std::int64_t held_end = HeldEnd(w);
  if (at >= w.start && at < held_end) {
    std::size_t keep = static_cast<std::size_t>(held_end - at);
    std::memmove(w.bytes.data(), w.bytes.data() + (at - w.start), keep);
    w.size = keep;
  } else {
    w.size = 0;
  }
  w.start = at;
}

// Reads into the window after what it holds until it holds `least` bytes or
// the data ends, which sets `data_end` there.
void FillWindow(const PieceSearch& search, PieceWindow& w, std::size_t least) {
  while (w.size < least) {
    const std::int64_t from = HeldEnd(w);
    std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(
        static_cast<std::int64_t>(w.bytes.size() - w.size), w.data_end - from));
    std::size_t got = 0;
    try {
      got = search.read(w.bytes.data() + w.size, want, from);
    } catch (const Failure&) {
    }
    if (got == 0) {
      w.data_end = from;
      return;
    }
    const char* fresh = w.bytes.data() + w.size;
    if (const void* stop = std::memchr(fresh, kEndOfFileByte, got)) {
      w.size += static_cast<std::size_t>(static_cast<const char*>(stop) - fresh);
      w.data_end = HeldEnd(w);
      return;
    }
    w.size += got;
  }
}

}  // namespace

std::string_view WindowFrom(const PieceSearch& search, PieceWindow& w, std::int64_t at,
                            std::size_t least) {
  if (at >= w.data_end)
    return {};
  least = static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(least), w.data_end - at));
  const std::int64_t held_end = HeldEnd(w);
  if (at >= w.start && at + static_cast<std::int64_t>(least) <= held_end)
    return std::string_view(w.bytes.data() + (at - w.start),
                            static_cast<std::size_t>(held_end - at));
  MoveWindowTo(w, at);
  // Room for a read besides what must be held; a small log needs little.
  std::size_t room = static_cast<std::size_t>(std::min<std::int64_t>(
      static_cast<std::int64_t>(least + search.read_bytes), w.data_end - at));
  if (w.bytes.size() < room)
    w.bytes.resize(room);
  FillWindow(search, w, least);
  return std::string_view(w.bytes.data(), w.size);
}

std::optional<std::int64_t> FirstLineIn(const PieceSearch& search, std::int64_t at,
                                        std::int64_t before, bool& data_ended) {
  data_ended = false;
  if (at == 0)
    return 0;
  char bytes[kFirstLook];
  const std::int64_t last = std::min(before, search.length);  // the byte before it
  for (std::int64_t from = at - 1; from < last;) {
    std::size_t got = 0;
    try {
      got = search.read(bytes,
                        static_cast<std::size_t>(std::min<std::int64_t>(
                            static_cast<std::int64_t>(sizeof bytes), last - from)),
                        from);
    } catch (const Failure&) {
    }
    std::string_view read(bytes, got);
    std::size_t newline = read.find('\n');
    if (got == 0 || read.find(kEndOfFileByte) < newline) {
      data_ended = true;
      return std::nullopt;
    }
    if (newline != std::string_view::npos)
      return from + static_cast<std::int64_t>(newline) + 1;
    from = PastHole(search, read, from + static_cast<std::int64_t>(got), last);
  }
  data_ended = before > search.length;
  return std::nullopt;
}

std::string_view NearBytes::Span(std::int64_t from, std::int64_t to) {
  if (from >= to)
    return {};
  const std::int64_t held_end = HeldEnd(window);
  if (from >= window.start && from < held_end)
    return std::string_view(window.bytes.data() + (from - window.start),
                            static_cast<std::size_t>(std::min(to, held_end) - from));
  const std::size_t want = static_cast<std::size_t>(
      std::min<std::int64_t>(to - from, static_cast<std::int64_t>(sizeof read_apart)));
  std::size_t got = 0;
  while (got < want) {
    std::size_t more =
        search.read(read_apart + got, want - got, from + static_cast<std::int64_t>(got));
    if (more == 0)
      break;
    got += more;
  }
  return std::string_view(read_apart, got);
}

std::int64_t NearBytes::Find(char byte, std::int64_t from, std::int64_t to) {
  while (from < to) {
    std::string_view bytes = Span(from, to);
    if (bytes.empty())
      return -1;
    std::size_t at = bytes.find(byte);
    if (at != std::string_view::npos)
      return from + static_cast<std::int64_t>(at);
    // Span may have stopped short of `to`, so the search goes on where its bytes ended.
    from += static_cast<std::int64_t>(bytes.size());
  }
  return -1;
}

std::int64_t NearBytes::FindLast(char byte, std::int64_t from, std::int64_t to) {
  const std::int64_t held_end = HeldEnd(window);
  while (from < to) {
    // What the window holds of the bytes is looked at whole; the others are
    // read `read_apart`'s worth at a time, from the end.
    const std::int64_t begin =
        to > window.start && to <= held_end
            ? std::max(from, window.start)
            : std::max(from, to - static_cast<std::int64_t>(sizeof read_apart));
    std::string_view bytes = Span(begin, to);
    if (bytes.size() < static_cast<std::size_t>(to - begin))
      return -1;
    std::size_t at = FindLastIn(bytes, byte);
    if (at != std::string_view::npos)
      return begin + static_cast<std::int64_t>(at);
    to = begin;
  }
  return -1;
}

bool NearBytes::HoldsSeparator(std::int64_t from, std::int64_t to) {
  // A separator may stand across the end of what one look holds.
  const std::int64_t keep = static_cast<std::int64_t>(kSeparator.size()) - 1;
  while (to - from > keep) {
    std::string_view bytes = Span(from, to);
    if (FindRun(bytes.data(), bytes.size(), kSeparator.front(), kSeparator.size()))
      return true;
    if (bytes.size() <= static_cast<std::size_t>(keep))
      return false;
    from += static_cast<std::int64_t>(bytes.size()) - keep;
  }
  return false;
}

}  // namespace dayscan
