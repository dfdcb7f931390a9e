#pragma once

// The viewer's standard output: gathered into writes of 32 KiB, and at a
// terminal where the view may wait for keys, held back until it is known
// whether it will, so that keys are taken from the terminal before the
// first screen is drawn and one pressed meanwhile is never echoed into it.
// A view that never waits leaves the terminal's modes alone.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace dayscan {

/// Pending text goes out once it is this long: half of a pipe's usual 64
/// KiB, so that the reader empties one half while the next is written
/// (writes of the pipe's whole size kept the viewer waiting for its reader
/// a third of its time).
inline constexpr std::size_t kOutputWriteSize = 32 << 10;

struct ViewOutput {
  /// Writes to standard output; false with the reason when it could not.
  std::function<bool(std::string_view, std::string& reason)> write;
  /// Takes the keys from the terminal, once a wait is certain.
  std::function<void()> hold_keys;
  /// Set while it is not known whether the view will wait for a key.
  bool undecided = false;
  std::string pending;
  bool failed = false;
  std::string reason;  // why the write failed
};

/// Adds `text` to what goes out; false once a write has failed.
bool PutOutput(ViewOutput& output, std::string_view text);
/// Writes what is pending; false once a write has failed.
bool FlushOutput(ViewOutput& output);
/// Before a wait for a key: keys taken when they are not yet, and what is
/// pending written, so that the screen shows. False once a write has failed.
bool ReadyForKey(ViewOutput& output);

}  // namespace dayscan
