#include "scan/piece_search.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/failure.h"
#include "platform/find_run.h"
#include "scan/scan_node_logs.h"

namespace dayscan {

namespace {

constexpr char kEndOfFileByte = 26;
// Enough of a line to tell whether it is longer than a line is read: the
// longest line, its CR, and one byte more.
constexpr std::size_t kHeaderView = kLongestLine + 2;
// A line start is looked for in small reads first: it is rarely far.
constexpr std::size_t kFirstLook = 4 << 10;

// The bytes of the log from `at` on that the window holds, at least `least`
// of them as far as the data goes; when it holds fewer, it moves on to `at`
// and fills up. The data ends at the log's length, at a byte 26, where a
// read gives nothing, or where a read fails; the line-by-line reading meets
// each of these there as well, and decides what follows.
std::string_view Held(const PieceSearch& search, PieceWindow& w, std::int64_t at,
                      std::size_t least) {
  if (at >= w.data_end)
    return {};
  least = static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(least), w.data_end - at));
  const std::int64_t held_end = w.start + static_cast<std::int64_t>(w.size);
  if (at >= w.start && at + static_cast<std::int64_t>(least) <= held_end)
    return std::string_view(w.bytes.data() + (at - w.start),
                            static_cast<std::size_t>(held_end - at));
  if (at >= w.start && at < held_end) {
    std::size_t keep = static_cast<std::size_t>(held_end - at);
    std::memmove(w.bytes.data(), w.bytes.data() + (at - w.start), keep);
    w.size = keep;
  } else {
    w.size = 0;
  }
  w.start = at;
  // Room for a read besides what must be held; a small log needs little.
  std::size_t room = static_cast<std::size_t>(std::min<std::int64_t>(
      static_cast<std::int64_t>(least + search.read_bytes), w.data_end - at));
  if (w.bytes.size() < room)
    w.bytes.resize(room);
  while (w.size < least) {
    const std::int64_t from = w.start + static_cast<std::int64_t>(w.size);
    std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(
        static_cast<std::int64_t>(w.bytes.size() - w.size), w.data_end - from));
    std::size_t got = 0;
    try {
      got = search.read(w.bytes.data() + w.size, want, from);
    } catch (const Failure&) {
    }
    if (got == 0) {
      w.data_end = from;
      break;
    }
    const char* fresh = w.bytes.data() + w.size;
    if (const void* stop = std::memchr(fresh, kEndOfFileByte, got)) {
      w.size += static_cast<std::size_t>(static_cast<const char*>(stop) - fresh);
      w.data_end = w.start + static_cast<std::int64_t>(w.size);
      break;
    }
    w.size += got;
  }
  return std::string_view(w.bytes.data(), w.size);
}

// The first line end at `from` or after it; nothing when the data ends first.
std::optional<std::int64_t> FindLineEnd(const PieceSearch& search, PieceWindow& w,
                                        std::int64_t from) {
  for (;;) {
    std::string_view bytes = Held(search, w, from, 1);
    if (bytes.empty())
      return std::nullopt;
    if (const void* newline = std::memchr(bytes.data(), '\n', bytes.size()))
      return from + (static_cast<const char*>(newline) - bytes.data());
    from += static_cast<std::int64_t>(bytes.size());
  }
}

// Where the first line that begins in [at, before) begins: nothing when
// none does, or when the data ends first (`data_ended`). It reads a little
// at a time, apart from the window: a line start is rarely far.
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
    from += static_cast<std::int64_t>(got);
  }
  data_ended = before > search.length;
  return std::nullopt;
}

// The start of the line that holds the end of `bytes` (which begin at
// `from`); `line` when no line begins in them. It looks back a block at a
// time with memchr: in a log the last line end is near, in a long line
// the blocks pass quickly.
std::int64_t LastLineStart(std::string_view bytes, std::int64_t from, std::int64_t line) {
  constexpr std::size_t kBlock = 64;
  for (std::size_t end = bytes.size(); end > 0;) {
    const std::size_t begin = end > kBlock ? end - kBlock : 0;
    const char* last = nullptr;
    for (const char* at = bytes.data() + begin;
         (at = static_cast<const char*>(std::memchr(at, '\n', bytes.data() + end - at)));
         ++at)
      last = at;
    if (last)
      return from + (last - bytes.data()) + 1;
    end = begin;
  }
  return line;
}

bool HoldsSeparator(std::string_view line) {
  return FindRun(line.data(), line.size(), kSeparator.front(), kSeparator.size()) != nullptr;
}

// What the line after a separator line is. False when the data ends inside
// it, so that only the line-by-line reading can tell.
bool JudgeHeader(const PieceSearch& search, PieceWindow& w, SeparatorLine& separator,
                 bool& matters) {
  // What the window holds mostly covers the line; only a line that runs on
  // past it moves the window.
  // (The data may end right where the line would begin: a byte 26.)
  std::string_view view = Held(search, w, separator.header, 1).substr(0, kHeaderView);
  std::size_t newline = view.find('\n');
  if (newline == std::string_view::npos && view.size() < kHeaderView) {
    view = Held(search, w, separator.header, kHeaderView).substr(0, kHeaderView);
    newline = view.find('\n');
  }
  if (newline == std::string_view::npos) {
    if (view.size() < kHeaderView)
      return false;
    separator.header_too_long = true;
    matters = true;
    return true;
  }
  std::string_view header = view.substr(0, newline);
  std::size_t length = header.size() - (!header.empty() && header.back() == '\r' ? 1 : 0);
  separator.after_header = separator.header + static_cast<std::int64_t>(newline) + 1;
  if (length > kLongestLine) {
    separator.header_too_long = true;
    matters = true;
    return true;
  }
  separator.today_header = IsTodayHeader(header, search.today);
  matters = separator.today_header || HoldsSeparator(header);
  return true;
}

}  // namespace

PieceFindings SearchPiece(const PieceSearch& search, std::int64_t piece, PieceWindow& w) {
  PieceFindings findings;
  w.start = 0;
  w.size = 0;
  w.data_end = search.length;
  const std::int64_t begin = piece * search.piece_bytes;
  const std::int64_t end = std::min(begin + search.piece_bytes, search.length);
  // A piece in which no line begins has nothing to search: the line that
  // covers it is searched with the piece where it begins.
  bool data_ended = false;
  std::optional<std::int64_t> first = FirstLineIn(search, begin, end, data_ended);
  if (!first) {
    findings.stop = -1;
    findings.ended = data_ended;
    return findings;
  }
  // The lines of the piece end where the next piece's begin; the last piece
  // runs to the end of the data, which may yet grow.
  std::optional<std::int64_t> next =
      end < search.length ? FirstLineIn(search, end, search.length + 1, data_ended)
                          : std::nullopt;
  std::int64_t at = *first;
  std::int64_t line = *first;  // the start of the line that holds `at`
  const std::int64_t keep = static_cast<std::int64_t>(kSeparator.size()) - 1;
  for (;;) {
    const std::int64_t limit = next ? *next : w.data_end;
    if (at >= limit) {
      findings.stop = next ? *next : line;
      findings.ended = !next;
      return findings;
    }
    std::string_view bytes = Held(search, w, at, kSeparator.size());
    bytes = bytes.substr(0, static_cast<std::size_t>(std::min<std::int64_t>(
                                static_cast<std::int64_t>(bytes.size()), limit - at)));
    const char* hit = FindRun(bytes.data(), bytes.size(), kSeparator.front(), kSeparator.size());
    const std::int64_t bytes_end = at + static_cast<std::int64_t>(bytes.size());
    if (!hit) {
      line = LastLineStart(bytes, at, line);
      if (bytes_end >= limit) {
        at = limit;
      } else if (bytes_end >= w.data_end || bytes.size() <= kSeparator.size()) {
        findings.stop = line;
        findings.ended = true;
        return findings;
      } else {
        at = bytes_end - keep;  // a separator may stand across the end
      }
      continue;
    }
    SeparatorLine separator;
    const std::size_t run = static_cast<std::size_t>(hit - bytes.data());
    separator.line = LastLineStart(bytes.substr(0, run), at, line);
    std::optional<std::int64_t> line_end =
        FindLineEnd(search, w, at + static_cast<std::int64_t>(run + kSeparator.size()));
    if (line_end)
      separator.header = *line_end + 1;
    bool matters = false;
    if (!line_end || separator.header >= w.data_end ||
        !JudgeHeader(search, w, separator, matters)) {
      // The log ends in the separator line or the line after it: what
      // follows may still be written.
      findings.stop = separator.line;
      findings.ended = true;
      return findings;
    }
    if (matters)
      findings.separators.push_back(separator);
    // The line after a separator line may itself be one.
    at = separator.header;
    line = separator.header;
  }
}

}  // namespace dayscan
