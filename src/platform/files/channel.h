#pragma once

// The inside of a channel, shared by the files that make up the channels:
// channels.cc (the table, opening, writing, closing), text_reader.cc (DOS
// text read through the buffer), new_file.cc (a new file's life until it
// takes its place) and line_number.cc; attempt.h attempts their operations
// again.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/support/failure.h"

namespace dayscan {

inline constexpr std::size_t kReadChunk = 1 << 20;
inline constexpr std::size_t kMovedRead = 4 << 10;

struct Channel {
  // The open file, with the name as the system found it, for the reports.
  OpenFile file;
  // The name in the program's own form.
  std::string name;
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

[[noreturn, gnu::noinline, gnu::cold]] void RaiseNoChannel(int channel, bool in_range);

// Every line read or written looks its channel up: the look-up is kept to
// a compare or two, the report out of its way.
inline Channel& OpenChannel(Files& files, int channel) {
  const bool in_range = channel >= 1 && channel < static_cast<int>(files.channels.size());
  if (!in_range || !files.channels[channel]) [[unlikely]]
    RaiseNoChannel(channel, in_range);
  return *files.channels[channel];
}

// Raises unless `channel` is one of the table's and free.
void CheckChannelFree(const Files& files, int channel, const std::string& name);
Channel& NewChannel(Files& files, int channel, const std::string& name, OpenFile file);

// The one place where a new file goes without taking its place: removed,
// or put back where it was put in place; the old file stays.
void DiscardNewFile(Files& files, Replacement& replacement);

// Writes a closed new file to the disk itself and keeps it, open and
// locked, until it is put in place.
void KeepWritten(Files& files, Channel& ch);

}  // namespace dayscan
