// A new file's life, from its creation beside the file it replaces to its
// place, or to its removal: the old file stays until a whole new one
// takes its place.

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/files/attempt.h"
#include "platform/files/channel.h"
#include "platform/files/files.h"

namespace dayscan {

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

void DiscardNewFile(Files& files, Replacement& replacement) {
  files.system->Discard(replacement);
}

void KeepWritten(Files& files, Channel& ch) {
  files.system->Sync(ch.file);
  files.written.push_back(WrittenFile{ch.name, std::move(*ch.replacing)});
}

void OpenForReplacing(Files& files, int channel, const std::string& name) {
  CheckChannelFree(files, channel, name);
  Replacement replacement =
      Attempt(files, [&] { return files.system->NewFile(name, files.typed_tail); });
  Channel& ch = NewChannel(files, channel, name, replacement.File());
  ch.replacing = std::move(replacement);
}

void OpenWrittenForReading(Files& files, int channel, const std::string& name) {
  CheckChannelFree(files, channel, name);
  const Replacement& replacement = FindWritten(files, name)->replacement;
  Channel& ch = NewChannel(files, channel, name, replacement.File());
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
  FileSystem& system = *files.system;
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
      Attempt(files, [&] { system.Replace(taken.back().replacement); });
    }
  } catch (const Failure& failure) {
    placing.failure = failure;
    // Last first, so that each is put back over what it replaced.
    for (auto file = taken.rbegin(); file != taken.rend(); ++file) {
      DiscardNewFile(files, file->replacement);
      if (file->replacement.placed != Placed::kNo)
        placing.replaced.insert(placing.replaced.begin(), file->name);
    }
    for (const std::string& name : names) {
      auto left = WrittenFor(files.written, name);
      if (left != files.written.end()) {
        DiscardNewFile(files, left->replacement);
        files.written.erase(left);
      }
    }
    return placing;
  }
  for (WrittenFile& file : taken) {
    try {
      system.KeepReplaced(file.replacement);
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

}  // namespace dayscan
