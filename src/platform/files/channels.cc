// The channel table: opening a name on a channel, writing through the
// channel's buffer, closing, and the operations on names.

#include <algorithm>
#include <cstddef>
#include <exception>
#include <memory>
#include <utility>

#include "platform/files/attempt.h"
#include "platform/files/channel.h"
#include "platform/files/files.h"

namespace dayscan {

namespace {

constexpr std::size_t kWriteChunk = 1 << 16;

void Open(Files& files, int channel, const std::string& name, OpenMode mode) {
  CheckChannelFree(files, channel, name);
  FileSystem& system = *files.system;
  OpenFile file = Attempt(files, [&] { return system.Open(name, mode, files.typed_tail); });
  Channel& ch = NewChannel(files, channel, name, std::move(file));
  if (mode == OpenMode::kRead) {
    ch.first_read = static_cast<std::size_t>(std::clamp<std::int64_t>(
        system.Length(ch.file), 512, static_cast<std::int64_t>(kReadChunk)));
  }
}

void Flush(FileSystem& system, Channel& ch) {
  if (ch.pending.empty())
    return;
  // What the system refuses is lost, not retried. The buffer itself is
  // kept, so that the next line costs no allocation.
  try {
    system.Write(ch.file, ch.pending.data(), ch.pending.size());
  } catch (const Failure& failure) {
    ch.pending.clear();
    if (ch.replacing && !ch.refused)
      ch.refused = failure;
    throw;
  }
  ch.pending.clear();
}

// Closes a channel that is not put in place: a new file goes, the old file
// stays; an ordinary file is closed without a word.
void CloseQuietly(Files& files, Channel& ch) {
  if (ch.replacing)
    DiscardNewFile(files, *ch.replacing);
  else if (!ch.borrowed)
    files.system->CloseQuietly(ch.file);
}

}  // namespace

void RaiseNoChannel(int channel, bool in_range) {
  RaiseFailure(kBadFileName,
               "channel " + std::to_string(channel) + (in_range ? " is not open" : ""));
}

void CheckChannelFree(const Files& files, int channel, const std::string& name) {
  if (channel < 1 || channel >= static_cast<int>(files.channels.size()))
    RaiseFailure(kBadFileName, "channel " + std::to_string(channel));
  if (files.channels[channel])
    RaiseFailure(kFileAlreadyOpen, name);
}

Channel& NewChannel(Files& files, int channel, const std::string& name, OpenFile file) {
  auto opened = std::make_unique<Channel>();
  opened->file = std::move(file);
  opened->name = name;
  Channel& ch = *opened;
  files.channels[channel] = std::move(opened);
  return ch;
}

Files::Files(std::shared_ptr<FileSystem> file_system) : system(std::move(file_system)) {}

Files::~Files() {
  // Whatever ends the run here, only a new file put in place replaces the
  // old one: the rest go.
  for (std::unique_ptr<Channel>& ch : channels) {
    if (!ch || ch->replacing)
      continue;
    try {
      Flush(*system, *ch);
    } catch (const Failure&) {
      // The run is already ending; what could be written has been.
    }
    CloseQuietly(*this, *ch);
    ch.reset();
  }
  DiscardNewFiles(*this);
}

void OpenForReading(Files& files, int channel, const std::string& name) {
  Open(files, channel, name, OpenMode::kRead);
}

void OpenForWriting(Files& files, int channel, const std::string& name) {
  Open(files, channel, name, OpenMode::kWrite);
}

bool DiscardNewFiles(Files& files) {
  bool any = !files.written.empty();
  for (std::unique_ptr<Channel>& ch : files.channels) {
    if (ch && ch->replacing) {
      any = true;
      CloseQuietly(files, *ch);
      ch.reset();
    }
  }
  for (WrittenFile& file : files.written)
    DiscardNewFile(files, file.replacement);
  files.written.clear();
  return any;
}

std::int64_t FileLength(Files& files, int channel) {
  Channel& ch = OpenChannel(files, channel);
  return files.system->Length(ch.file) + static_cast<std::int64_t>(ch.pending.size());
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
    Flush(*files.system, ch);
}

void FlushChannel(Files& files, int channel) {
  Flush(*files.system, OpenChannel(files, channel));
}

void CloseChannel(Files& files, int channel) {
  Channel& ch = OpenChannel(files, channel);
  std::unique_ptr<Channel> closing = std::move(files.channels[channel]);
  try {
    Flush(*files.system, ch);
    if (ch.refused)
      throw *ch.refused;
    if (ch.replacing)
      KeepWritten(files, ch);
  } catch (const Failure&) {
    // A new file that could not be written whole, or synced, goes; the old
    // file stays.
    CloseQuietly(files, ch);
    throw;
  }
  if (!ch.replacing && !ch.borrowed)
    files.system->Close(ch.file);
}

void DiscardChannel(Files& files, int channel) {
  if (channel < 1 || channel >= static_cast<int>(files.channels.size()) || !files.channels[channel])
    return;
  std::unique_ptr<Channel> closing = std::move(files.channels[channel]);
  CloseQuietly(files, *closing);
}

void MoveChannel(Files& files, int from, int to) {
  Channel& ch = OpenChannel(files, from);
  CheckChannelFree(files, to, ch.name);
  files.channels[to] = std::move(files.channels[from]);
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
  Attempt(files, [&] { files.system->Remove(name, files.typed_tail); });
}

bool SameFile(const Files& files, const std::string& name, const std::string& other) {
  return files.system->SameFile(name, other, files.typed_tail);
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
