// DOS text read through a channel's buffer: lines, the search for a line
// that holds a needle, moves of the reading, and reads at given places.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/files/channel.h"
#include "platform/files/files.h"
#include "platform/support/find_run.h"

namespace dayscan {

namespace {

// Reads more data behind the unread part; false when nothing more came.
bool Fill(FileSystem& system, Channel& ch) {
  if (ch.drained)
    return false;
  if (ch.begin > 0) {
    std::memmove(ch.buffer.data(), ch.buffer.data() + ch.begin, ch.end - ch.begin);
    ch.end -= ch.begin;
    ch.buffer_start += static_cast<std::int64_t>(ch.begin);
    ch.begin = 0;
  }
  // The first read asks for what the file held when it was opened, up to a
  // chunk, so a small file costs a small buffer; later, the buffer doubles
  // whenever less than half of it is free, so that a long line fits.
  // A moved channel reads a few lines here and there: its buffer starts
  // small and grows as the lines need.
  // A moved channel that goes on reading in order grows its buffer with its
  // reads, so that a log read from one record of today to the next, as the
  // scan of a busy day does, costs a read of a chunk, not of a few lines.
  if (ch.buffer.empty())
    ch.buffer.resize(ch.moved ? kMovedRead : ch.first_read);
  else if (ch.buffer.size() - ch.end < ch.buffer.size() / 2 || ch.buffer.size() < ch.next_read)
    ch.buffer.resize(std::max(ch.buffer.size() * 2, std::min(ch.next_read, kReadChunk)));
  std::size_t want = std::min(ch.buffer.size() - ch.end, ch.next_read);
  std::size_t got = ch.moved ? system.ReadAt(ch.file, ch.buffer.data() + ch.end, want,
                                             ch.buffer_start + static_cast<std::int64_t>(ch.end))
                             : system.Read(ch.file, ch.buffer.data() + ch.end, want);
  ch.next_read = std::min(ch.next_read * 2, kReadChunk);
  if (got == 0) {
    ch.drained = true;
    return false;
  }
  const char* fresh = ch.buffer.data() + ch.end;
  if (const void* stop = std::memchr(fresh, kEndOfFileByte, got)) {
    got = static_cast<const char*>(stop) - fresh;
    ch.drained = true;
  }
  ch.end += got;
  return got > 0;
}

// Whether `needle` is a run of one byte: each byte equals the one after it.
// A single byte is better left to string_view::find, which hands it to
// memchr.
bool IsRun(std::string_view needle) {
  return needle.size() > 1 && std::memcmp(needle.data(), needle.data() + 1, needle.size() - 1) == 0;
}

// The first `needle` in the data; a run of one byte (the separator line's
// hyphens) has a search of its own that looks at few of the bytes.
const char* FindNeedle(const char* data, std::size_t size, std::string_view needle) {
  if (size < needle.size())
    return nullptr;
  if (IsRun(needle))
    return FindRun(data, size, needle.front(), needle.size());
  std::size_t at = std::string_view(data, size).find(needle);
  return at == std::string_view::npos ? nullptr : data + at;
}

[[noreturn]] void RaiseLineTooLong(const Channel& ch) {
  RaiseFailure(kLineBufferOverflow,
               ch.file.shown + ": a line of more than " + std::to_string(kLongestLine) + " bytes");
}

std::string_view WholeLine(const Channel& ch, std::size_t begin, std::size_t end) {
  if (end - begin > kLongestLine)
    RaiseLineTooLong(ch);
  return std::string_view(ch.buffer.data() + begin, end - begin);
}

// Before the channel reads on from the end of what it holds: where that
// holds a NUL byte last and the file has a hole from there on, the reading
// goes on past the hole, dropping what it held. Only for a search for bytes
// that are not NUL: no match and no line end stands across NUL bytes, so
// nothing that is dropped or passed over could be part of one.
void PassHole(FileSystem& system, Channel& ch) {
  if (ch.drained || ch.end == 0 || ch.buffer[ch.end - 1] != '\0')
    return;
  const std::int64_t at = ch.buffer_start + static_cast<std::int64_t>(ch.end);
  const std::int64_t data = system.NextData(ch.file, at);
  if (data <= at)
    return;
  ch.moved = true;
  ch.begin = 0;
  ch.end = 0;
  ch.buffer_start = data;
  ch.next_read = kMovedRead;
}

}  // namespace

bool AtEndOfFile(Files& files, int channel) {
  Channel& ch = OpenChannel(files, channel);
  while (ch.begin == ch.end) {
    if (!Fill(*files.system, ch))
      return ch.begin == ch.end;
  }
  return false;
}

std::string_view ReadLine(Files& files, int channel) {
  if (AtEndOfFile(files, channel))
    RaiseFailure(kInputPastEnd, OpenChannel(files, channel).file.shown + ": read past its end");
  Channel& ch = OpenChannel(files, channel);
  ch.line_start = ch.buffer_start + static_cast<std::int64_t>(ch.begin);
  std::size_t searched = ch.begin;
  for (;;) {
    const char* from = ch.buffer.data() + searched;
    if (const void* found = std::memchr(from, '\n', ch.end - searched)) {
      std::size_t newline = static_cast<const char*>(found) - ch.buffer.data();
      std::size_t line_end = newline;
      if (line_end > ch.begin && ch.buffer[line_end - 1] == '\r')
        --line_end;
      std::string_view line = WholeLine(ch, ch.begin, line_end);
      ch.begin = newline + 1;
      return line;
    }
    // A line that is already too long is not read on to its end.
    std::size_t unread = ch.end - ch.begin;
    if (unread > kLongestLine + 1)  // the line and its CR
      RaiseLineTooLong(ch);
    if (!Fill(*files.system, ch)) {
      // A last line without a line end is read whole.
      std::string_view line = WholeLine(ch, ch.begin, ch.end);
      ch.begin = ch.end;
      return line;
    }
    searched = ch.begin + unread;
  }
}

bool SkipPastLineContaining(Files& files, int channel, std::string_view needle) {
  Channel& ch = OpenChannel(files, channel);
  FileSystem& system = *files.system;
  ch.line_start = -1;
  const std::size_t keep = needle.size() - 1;
  const bool passes_holes = needle.find('\0') == std::string_view::npos;
  for (;;) {
    const char* data = ch.buffer.data();
    const char* hit = FindNeedle(data + ch.begin, ch.end - ch.begin, needle);
    if (hit) {
      // Found: read over the rest of that line.
      ch.begin = hit - data + needle.size();
      for (;;) {
        const char* from = ch.buffer.data() + ch.begin;
        if (const void* newline = std::memchr(from, '\n', ch.end - ch.begin)) {
          ch.begin = static_cast<const char*>(newline) - ch.buffer.data() + 1;
          return true;
        }
        ch.begin = ch.end;
        PassHole(system, ch);
        if (!Fill(system, ch))
          return true;
      }
    }
    // Keep only a tail that could be the start of a match.
    if (ch.end - ch.begin > keep)
      ch.begin = ch.end - keep;
    if (passes_holes)
      PassHole(system, ch);
    if (!Fill(system, ch)) {
      ch.begin = ch.end;
      return false;
    }
  }
}

bool SkipWhenNext(Files& files, int channel, std::string_view bytes) {
  Channel& ch = OpenChannel(files, channel);
  while (ch.end - ch.begin < bytes.size() && Fill(*files.system, ch)) {
  }
  if (ch.end - ch.begin < bytes.size() ||
      std::memcmp(ch.buffer.data() + ch.begin, bytes.data(), bytes.size()) != 0)
    return false;
  ch.begin += bytes.size();
  return true;
}

std::int64_t ReadPosition(Files& files, int channel) {
  Channel& ch = OpenChannel(files, channel);
  return ch.buffer_start + static_cast<std::int64_t>(ch.begin);
}

void MoveReadPosition(Files& files, int channel, std::int64_t offset) {
  Channel& ch = OpenChannel(files, channel);
  // From now on the channel reads at its own position: reads at a given
  // place may move the handle's (they do on Windows).
  ch.moved = true;
  if (offset >= ch.buffer_start && offset <= ch.buffer_start + static_cast<std::int64_t>(ch.end)) {
    ch.begin = static_cast<std::size_t>(offset - ch.buffer_start);
    return;
  }
  ch.begin = 0;
  ch.end = 0;
  ch.buffer_start = offset;
  ch.drained = false;
  ch.next_read = kMovedRead;
}

std::optional<bool> ReadPositionStartsLine(Files& files, int channel) {
  const Channel& ch = OpenChannel(files, channel);
  if (ch.buffer_start + static_cast<std::int64_t>(ch.begin) == 0)
    return true;
  if (ch.begin == 0)
    return std::nullopt;
  return ch.buffer[ch.begin - 1] == '\n';
}

PositionalRead PositionalReader(Files& files, int channel) {
  Channel& ch = OpenChannel(files, channel);
  return
      [system = files.system, file = ch.file](char* data, std::size_t size, std::int64_t offset) {
        return system->ReadAt(file, data, size, offset);
      };
}

NextData DataFinder(Files& files, int channel) {
  Channel& ch = OpenChannel(files, channel);
  return [system = files.system, file = ch.file](std::int64_t offset) {
    return system->NextData(file, offset);
  };
}

}  // namespace dayscan
