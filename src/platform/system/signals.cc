#include "platform/system/signals.h"

#include <atomic>
#include <csignal>
#include <cstring>

#include "platform/support/failure.h"

// What a signal that ends the process must undo, the same on every system:
// the pending new files, the terminal's put-back and the run line. Each is
// kept where a handler that interrupts anything here finds it whole or not
// at all; the handlers themselves are in signals_posix.cc and
// signals_win32.cc.

namespace dayscan {

namespace {

// A slot's path is whole before the slot is marked in use, and the marks
// are lock-free, so a handler (or, on Windows, the control handler's
// thread) reads either nothing or a whole path.
struct PendingFile {
  std::atomic<bool> in_use{false};
  char path[4096] = {};
};
static_assert(std::atomic<bool>::is_always_lock_free);

PendingFile g_pending[4];

std::atomic<TerminalPutBack> g_put_back{nullptr};
static_assert(std::atomic<TerminalPutBack>::is_always_lock_free);

// Written only while no handler reads it (the handlers are held off, or
// the line is marked unset first), so a handler reads a whole line or none.
struct SignalLineText {
  char start[192] = {};
  char end[128] = {};
  volatile std::sig_atomic_t start_size = 0;
  volatile std::sig_atomic_t end_size = 0;
};

SignalLineText g_line;

std::sig_atomic_t CopyInto(char* to, std::size_t size, std::string_view text) {
  std::size_t n = text.size() < size ? text.size() : size;
  for (std::size_t at = 0; at < n; ++at)
    to[at] = text[at];
  return static_cast<std::sig_atomic_t>(n);
}

// Appends `text` to [out, out + size) at `at`; the new place.
std::size_t Append(char* out, std::size_t size, std::size_t at, const char* text,
                   std::size_t length) {
  for (std::size_t n = 0; n < length && at < size; ++n)
    out[at++] = text[n];
  return at;
}

std::size_t AppendText(char* out, std::size_t size, std::size_t at, const char* text) {
  std::size_t length = 0;
  while (text[length] != '\0')
    ++length;
  return Append(out, size, at, text, length);
}

std::size_t AppendNumber(char* out, std::size_t size, std::size_t at, int number) {
  char digits[12];
  std::size_t count = 0;
  unsigned value = number < 0 ? 0u : static_cast<unsigned>(number);
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && count < sizeof digits);
  while (count > 0 && at < size)
    out[at++] = digits[--count];
  return at;
}

}  // namespace

void AddPendingFile(const std::string& path) {
  for (PendingFile& slot : g_pending) {
    if (slot.in_use)
      continue;
    if (path.size() >= sizeof slot.path)
      RaiseFailure(kBadFileName, path);
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.in_use = true;
    return;
  }
  RaiseFailure(kFileAlreadyOpen, path);
}

void DropPendingFile(const std::string& path) {
  for (PendingFile& slot : g_pending) {
    if (slot.in_use && path == slot.path)
      slot.in_use = false;
  }
}

void ForEachPendingFile(void (*visit)(const char* path)) {
  for (PendingFile& slot : g_pending) {
    if (slot.in_use)
      visit(slot.path);
  }
}

void SetTerminalPutBack(TerminalPutBack put_back) {
  g_put_back = put_back;
}

bool PutTerminalBackNow() {
  TerminalPutBack put_back = g_put_back;
  return put_back != nullptr && put_back();
}

void SetSignalRunLine(std::string_view start, std::string_view end) {
  g_line.start_size = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_line.end_size = CopyInto(g_line.end, sizeof g_line.end, end);
  std::sig_atomic_t size = CopyInto(g_line.start, sizeof g_line.start, start);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_line.start_size = size;
}

void SetSignalRunLineEnd(std::string_view end) {
  std::sig_atomic_t start_size = g_line.start_size;
  g_line.start_size = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_line.end_size = CopyInto(g_line.end, sizeof g_line.end, end);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_line.start_size = start_size;
}

void ClearSignalRunLine() {
  g_line.start_size = 0;
}

std::size_t SignalRunLine(const char* signal_name, int status, char* out, std::size_t size) {
  const std::size_t start_size = static_cast<std::size_t>(g_line.start_size);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (start_size == 0 || size == 0)
    return 0;
  std::size_t at = Append(out, size - 1, 0, g_line.start, start_size);
  at = AppendText(out, size - 1, at, "ended by ");
  at = AppendText(out, size - 1, at, signal_name);
  at = AppendText(out, size - 1, at, ", exit status ");
  at = AppendNumber(out, size - 1, at, status);
  at = Append(out, size - 1, at, g_line.end, static_cast<std::size_t>(g_line.end_size));
  out[at++] = '\n';
  return at;
}

}  // namespace dayscan
