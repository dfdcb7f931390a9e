#include "platform/files/files.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/support/find_run.h"

namespace dayscan {

namespace {

constexpr std::size_t kReadChunk = 1 << 20;
constexpr std::size_t kMovedRead = 4 << 10;
constexpr std::size_t kWriteChunk = 1 << 16;

}  // namespace

struct Channel {
  FileHandle handle = kNoHandle;
  std::string name;
  // The name as the system found it, for the reports.
  std::string shown;
  // Set when the handle belongs to a written new file, which stays open
  // when the channel that reads it back is closed.
  bool borrowed = false;
  // Read side: the unread data is buffer[begin, end). `drained` is set once
  // the system has no more to give or a byte 26 has been met.
  std::vector<char> buffer;
  std::size_t first_read = kReadChunk;
  std::size_t begin = 0;
  std::size_t end = 0;
  bool drained = false;
  // Once the reading has been moved, it reads at its own position, a small
  // piece first: a move costs no more than the lines read after it.
  bool moved = false;
  std::size_t next_read = kReadChunk;
  // Where in the file buffer[0] stands, and where the line that ReadLine
  // returned last begins (-1: none yet, or read over since).
  std::int64_t buffer_start = 0;
  std::int64_t line_start = -1;
  // Write side: bytes not yet handed to the system.
  std::string pending;
  // Set for a new file written beside the one it will replace.
  std::optional<Replacement> replacing;
  // The first write of the new file that the system refused: it is never
  // put in place.
  std::optional<Failure> refused;
};

namespace {

// Runs a file operation, and while the system refuses the access or the
// file is in use, attempts it again as the retry policy says, waiting in
// between; at the policy's bound the failure is raised.
template <typename Operation>
auto Attempt(Files& files, Operation operation) {
  for (int attempts = 1;; ++attempts) {
    try {
      return operation();
    } catch (const Failure& failure) {
      const int bound = failure.code == kAccessRefused ? files.retry.refused_attempts
                        : failure.code == kFileInUse   ? files.retry.in_use_attempts
                                                       : 1;
      if (attempts >= bound)
        throw;
      if (files.wait_to_retry)
        files.wait_to_retry(failure, attempts);
    }
  }
}

[[noreturn, gnu::noinline, gnu::cold]] void RaiseNoChannel(int channel, bool in_range) {
  RaiseFailure(kBadFileName,
               "channel " + std::to_string(channel) + (in_range ? " is not open" : ""));
}

// Every line read or written looks its channel up: the look-up is kept to
// a compare or two, the report out of its way.
inline Channel& OpenChannel(Files& files, int channel) {
  const bool in_range = channel >= 1 && channel < static_cast<int>(files.channels.size());
  if (!in_range || !files.channels[channel]) [[unlikely]]
    RaiseNoChannel(channel, in_range);
  return *files.channels[channel];
}

void CheckChannelFree(const Files& files, int channel, const std::string& name) {
  if (channel < 1 || channel >= static_cast<int>(files.channels.size()))
    RaiseFailure(kBadFileName, "channel " + std::to_string(channel));
  if (files.channels[channel])
    RaiseFailure(kFileAlreadyOpen, name);
}

Channel& NewChannel(Files& files, int channel, const std::string& name, FileHandle handle,
                    std::string shown) {
  auto opened = std::make_unique<Channel>();
  opened->handle = handle;
  opened->name = name;
  opened->shown = std::move(shown);
  Channel& ch = *opened;
  files.channels[channel] = std::move(opened);
  return ch;
}

void Open(Files& files, int channel, const std::string& name, OpenMode mode) {
  CheckChannelFree(files, channel, name);
  const FileOps& ops = files.ops;
  std::string shown;
  FileHandle handle =
      Attempt(files, [&] { return ops.open(name, mode, files.typed_tail, &shown); });
  Channel& ch = NewChannel(files, channel, name, handle, std::move(shown));
  if (mode == OpenMode::kRead) {
    ch.first_read = static_cast<std::size_t>(std::clamp<std::int64_t>(
        ops.length(handle, ch.shown), 512, static_cast<std::int64_t>(kReadChunk)));
  }
}

void Flush(const FileOps& ops, Channel& ch) {
  if (ch.pending.empty())
    return;
  // What the system refuses is lost, not retried. The buffer itself is
  // kept, so that the next line costs no allocation.
  try {
    ops.write(ch.handle, ch.pending.data(), ch.pending.size(), ch.shown);
  } catch (const Failure& failure) {
    ch.pending.clear();
    if (ch.replacing && !ch.refused)
      ch.refused = failure;
    throw;
  }
  ch.pending.clear();
}

// Writes a closed new file to the disk itself and keeps it, open and
// locked, until it is put in place. When it cannot be synced it goes, and
// the old file stays.
void KeepWritten(Files& files, Channel& ch) {
  const FileOps& ops = files.ops;
  try {
    ops.sync(ch.handle, ch.shown);
  } catch (...) {
    ops.discard(*ch.replacing);
    throw;
  }
  files.written.push_back(WrittenFile{ch.name, std::move(*ch.replacing)});
}

// Closes a channel that is not put in place: a new file goes, the old file
// stays; an ordinary file is closed without a word.
void CloseQuietly(const FileOps& ops, Channel& ch) {
  if (ch.replacing)
    ops.discard(*ch.replacing);
  else if (!ch.borrowed)
    ops.close_quietly(ch.handle);
}

// Reads more data behind the unread part; false when nothing more came.
bool Fill(const FileOps& ops, Channel& ch) {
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
  std::size_t got = ch.moved
                        ? ops.read_at(ch.handle, ch.buffer.data() + ch.end, want,
                                      ch.buffer_start + static_cast<std::int64_t>(ch.end), ch.shown)
                        : ops.read(ch.handle, ch.buffer.data() + ch.end, want, ch.shown);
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

}  // namespace

Files::Files() = default;

Files::~Files() {
  // Whatever ends the run here, only a new file put in place replaces the
  // old one: the rest go.
  for (std::unique_ptr<Channel>& ch : channels) {
    if (!ch)
      continue;
    if (!ch->replacing) {
      try {
        Flush(ops, *ch);
      } catch (const Failure&) {
        // The run is already ending; what could be written has been.
      }
    }
    CloseQuietly(ops, *ch);
    ch.reset();
  }
  for (WrittenFile& file : written)
    ops.discard(file.replacement);
}

void OpenForReading(Files& files, int channel, const std::string& name) {
  Open(files, channel, name, OpenMode::kRead);
}

void OpenForWriting(Files& files, int channel, const std::string& name) {
  Open(files, channel, name, OpenMode::kWrite);
}

void OpenForReplacing(Files& files, int channel, const std::string& name) {
  CheckChannelFree(files, channel, name);
  Replacement replacement =
      Attempt(files, [&] { return files.ops.open_replacement(name, files.typed_tail); });
  Channel& ch = NewChannel(files, channel, name, replacement.handle, replacement.target);
  ch.replacing = std::move(replacement);
}

namespace {

// The new file written for `name`, or the end of `written`.
template <typename Written>
auto WrittenFor(Written& written, const std::string& name) {
  return std::find_if(written.begin(), written.end(),
                      [&](const WrittenFile& file) { return file.name == name; });
}

std::vector<WrittenFile>::iterator FindWritten(Files& files, const std::string& name) {
  auto file = WrittenFor(files.written, name);
  if (file == files.written.end())
    RaiseFailure(kFileNotFound, name + ": no new file written");
  return file;
}

}  // namespace

void OpenWrittenForReading(Files& files, int channel, const std::string& name) {
  CheckChannelFree(files, channel, name);
  const Replacement& replacement = FindWritten(files, name)->replacement;
  Channel& ch = NewChannel(files, channel, name, replacement.handle, replacement.target);
  ch.borrowed = true;
  // Read at its own position from the start: the handle's own stands at
  // the end of what was written.
  ch.moved = true;
  ch.next_read = kMovedRead;
}

void PutInPlace(Files& files, const std::string& name) {
  Placing placing = PutAllInPlace(files, {name});
  if (placing.failure)
    throw *placing.failure;
}

Placing PutAllInPlace(Files& files, const std::vector<std::string>& names) {
  const FileOps& ops = files.ops;
  Placing placing;
  std::vector<WrittenFile> taken;
  // Invariant: every file in `taken` but the last holds its new file at the
  // old one's name, in the order of `names`, the old one kept where the
  // system can; the last is being put in place; the rest still wait in
  // `files.written`. Only once all are in place does an old file go.
  try {
    for (const std::string& name : names) {
      auto file = FindWritten(files, name);
      taken.push_back(std::move(*file));
      files.written.erase(file);
      Attempt(files, [&] { ops.replace(taken.back().replacement); });
    }
  } catch (const Failure& failure) {
    placing.failure = failure;
    // Last first, so that each is put back over what it replaced.
    for (auto file = taken.rbegin(); file != taken.rend(); ++file) {
      ops.discard(file->replacement);
      if (file->replacement.placed != Placed::kNo)
        placing.replaced.insert(placing.replaced.begin(), file->name);
    }
    for (const std::string& name : names) {
      auto left = WrittenFor(files.written, name);
      if (left != files.written.end()) {
        ops.discard(left->replacement);
        files.written.erase(left);
      }
    }
    return placing;
  }
  for (WrittenFile& file : taken) {
    try {
      ops.keep_replaced(file.replacement);
    } catch (const Failure& failure) {
      if (!placing.failure)
        placing.failure = failure;
    }
    placing.replaced.push_back(file.name);
  }
  return placing;
}

bool IsWritten(const Files& files, const std::string& name) {
  return WrittenFor(files.written, name) != files.written.end();
}

bool DiscardNewFiles(Files& files) {
  bool any = !files.written.empty();
  for (std::unique_ptr<Channel>& ch : files.channels) {
    if (ch && ch->replacing) {
      any = true;
      CloseQuietly(files.ops, *ch);
      ch.reset();
    }
  }
  for (WrittenFile& file : files.written)
    files.ops.discard(file.replacement);
  files.written.clear();
  return any;
}

std::int64_t FileLength(Files& files, int channel) {
  Channel& ch = OpenChannel(files, channel);
  return files.ops.length(ch.handle, ch.shown) + static_cast<std::int64_t>(ch.pending.size());
}

bool AtEndOfFile(Files& files, int channel) {
  Channel& ch = OpenChannel(files, channel);
  while (ch.begin == ch.end) {
    if (!Fill(files.ops, ch))
      return ch.begin == ch.end;
  }
  return false;
}

namespace {

[[noreturn]] void RaiseLineTooLong(const Channel& ch) {
  RaiseFailure(kLineBufferOverflow,
               ch.shown + ": a line of more than " + std::to_string(kLongestLine) + " bytes");
}

std::string_view WholeLine(const Channel& ch, std::size_t begin, std::size_t end) {
  if (end - begin > kLongestLine)
    RaiseLineTooLong(ch);
  return std::string_view(ch.buffer.data() + begin, end - begin);
}

}  // namespace

std::string_view ReadLine(Files& files, int channel) {
  if (AtEndOfFile(files, channel))
    RaiseFailure(kInputPastEnd, OpenChannel(files, channel).shown + ": read past its end");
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
    if (!Fill(files.ops, ch)) {
      // A last line without a line end is read whole.
      std::string_view line = WholeLine(ch, ch.begin, ch.end);
      ch.begin = ch.end;
      return line;
    }
    searched = ch.begin + unread;
  }
}

namespace {

// Before the channel reads on from the end of what it holds: where that
// holds a NUL byte last and the file has a hole from there on, the reading
// goes on past the hole, dropping what it held. Only for a search for bytes
// that are not NUL: no match and no line end stands across NUL bytes, so
// nothing that is dropped or passed over could be part of one.
void PassHole(const FileOps& ops, Channel& ch) {
  if (!ops.next_data || ch.drained || ch.end == 0 || ch.buffer[ch.end - 1] != '\0')
    return;
  const std::int64_t at = ch.buffer_start + static_cast<std::int64_t>(ch.end);
  const std::int64_t data = ops.next_data(ch.handle, at);
  if (data <= at)
    return;
  ch.moved = true;
  ch.begin = 0;
  ch.end = 0;
  ch.buffer_start = data;
  ch.next_read = kMovedRead;
}

}  // namespace

bool SkipPastLineContaining(Files& files, int channel, std::string_view needle) {
  Channel& ch = OpenChannel(files, channel);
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
        PassHole(files.ops, ch);
        if (!Fill(files.ops, ch))
          return true;
      }
    }
    // Keep only a tail that could be the start of a match.
    if (ch.end - ch.begin > keep)
      ch.begin = ch.end - keep;
    if (passes_holes)
      PassHole(files.ops, ch);
    if (!Fill(files.ops, ch)) {
      ch.begin = ch.end;
      return false;
    }
  }
}

bool SkipWhenNext(Files& files, int channel, std::string_view bytes) {
  Channel& ch = OpenChannel(files, channel);
  while (ch.end - ch.begin < bytes.size() && Fill(files.ops, ch)) {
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

PositionalRead PositionalReader(Files& files, int channel) {
  Channel& ch = OpenChannel(files, channel);
  return [ops = files.ops, handle = ch.handle, name = ch.shown](char* data, std::size_t size,
                                                                std::int64_t offset) {
    return ops.read_at(handle, data, size, offset, name);
  };
}

NextData DataFinder(Files& files, int channel) {
  Channel& ch = OpenChannel(files, channel);
  if (!files.ops.next_data)
    return {};
  return [ops = files.ops, handle = ch.handle](std::int64_t offset) {
    return ops.next_data(handle, offset);
  };
}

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
  std::int64_t lines = 1;
  try {
    // No larger than what is counted: a failure early in a log costs little.
    std::vector<char> chunk(static_cast<std::size_t>(
        std::clamp<std::int64_t>(ch.line_start, 1, static_cast<std::int64_t>(kReadChunk))));
    for (std::int64_t at = 0; at < ch.line_start;) {
      std::size_t want = static_cast<std::size_t>(
          std::min<std::int64_t>(ch.line_start - at, static_cast<std::int64_t>(chunk.size())));
      std::size_t got = files.ops.read_at(ch.handle, chunk.data(), want, at, ch.shown);
      if (got == 0)
        break;
      lines += std::count(chunk.data(), chunk.data() + got, '\n');
      at += static_cast<std::int64_t>(got);
      // A hole of a sparse log holds no line end.
      if (chunk[got - 1] == '\0' && files.ops.next_data)
        at = std::clamp(files.ops.next_data(ch.handle, at), at, ch.line_start);
    }
  } catch (const Failure&) {
    lines = 0;
  }
  return lines;
}

void Write(Files& files, int channel, std::string_view text, bool line_end) {
  Channel& ch = OpenChannel(files, channel);
  ch.pending.append(text);
  if (line_end)
    ch.pending.append("\r\n");
  // Lines reach the system a buffer at a time, not one call each: a
  // refused write marks the new file all the same, and FlushChannel tells
  // at once where a step must know.
  if (ch.pending.size() >= kWriteChunk)
    Flush(files.ops, ch);
}

void FlushChannel(Files& files, int channel) {
  Flush(files.ops, OpenChannel(files, channel));
}

std::optional<bool> ReadPositionStartsLine(Files& files, int channel) {
  const Channel& ch = OpenChannel(files, channel);
  if (ch.buffer_start + static_cast<std::int64_t>(ch.begin) == 0)
    return true;
  if (ch.begin == 0)
    return std::nullopt;
  return ch.buffer[ch.begin - 1] == '\n';
}

void CloseChannel(Files& files, int channel) {
  Channel& ch = OpenChannel(files, channel);
  std::unique_ptr<Channel> closing = std::move(files.channels[channel]);
  try {
    Flush(files.ops, ch);
    if (ch.refused)
      throw *ch.refused;
  } catch (const Failure&) {
    // A new file that could not be written whole goes; the old file stays.
    CloseQuietly(files.ops, ch);
    throw;
  }
  if (ch.replacing)
    KeepWritten(files, ch);
  else if (!ch.borrowed)
    files.ops.close(ch.handle, ch.shown);
}

void DiscardChannel(Files& files, int channel) {
  if (channel < 1 || channel >= static_cast<int>(files.channels.size()) || !files.channels[channel])
    return;
  std::unique_ptr<Channel> closing = std::move(files.channels[channel]);
  CloseQuietly(files.ops, *closing);
}

bool IsOpen(const Files& files, int channel) {
  return channel >= 1 && channel < static_cast<int>(files.channels.size()) &&
         files.channels[channel] != nullptr;
}

void CloseAll(Files& files) {
  std::exception_ptr first;
  for (std::size_t n = 0; n < files.channels.size(); ++n) {
    if (!files.channels[n])
      continue;
    try {
      CloseChannel(files, static_cast<int>(n));
    } catch (const Failure&) {
      if (!first)
        first = std::current_exception();
    }
  }
  if (first)
    std::rethrow_exception(first);
}

void DeleteFile(Files& files, const std::string& name) {
  Attempt(files, [&] { files.ops.remove(name, files.typed_tail); });
}

bool SameFile(const Files& files, const std::string& name, const std::string& other) {
  return files.ops.same_file(name, other, files.typed_tail);
}

Probe ProbeFile(Files& files, int channel, const std::string& name, NotAFile not_a_file) {
  Probe probe;
  try {
    OpenForReading(files, channel, name);
  } catch (const Failure& failure) {
    if (failure.code == kFileNotFound)
      return probe;
    if (failure.code == kBadFileMode && not_a_file == NotAFile::kPassOver) {
      probe.passed_over = failure.what;
      return probe;
    }
    throw;
  }
  probe.length = FileLength(files, channel);
  if (probe.length <= 0)
    CloseChannel(files, channel);
  return probe;
}

}  // namespace dayscan
