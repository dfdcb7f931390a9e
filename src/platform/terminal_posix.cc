#include "platform/terminal.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/sys_file.h"
#include "platform/terminal_render.h"

namespace dayscan {

namespace {

// The terminal's state lives for the process: the signal handlers must reach
// it, and there is one terminal.
struct TerminalState {
  bool output_is_terminal = false;
  bool input_is_terminal = false;
  bool modes_saved = false;
  bool input_ended = false;
  termios saved_modes{};
  TerminalPainter painter;
};

TerminalState g_terminal;
volatile sig_atomic_t g_screen_taken = 0;

// False when the output is gone or full: a terminal that is gone cannot be
// drawn on, and only the last write of the run reports it.
bool WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t put = write(STDOUT_FILENO, data, size);
    if (put < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

bool FlushOutput() {
  std::string& out = g_terminal.painter.out;
  bool written = WriteAll(out.data(), out.size());
  out.clear();
  return written;
}

// Keys are read one at a time as they are pressed, without echo.
void EnterKeyMode(const termios& modes) {
  termios keys = modes;
  keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &keys);
}

void RestoreModes() {
  if (g_terminal.modes_saved)
    tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal.saved_modes);
}

// Only async-signal-safe calls: restore, then end as the signal would.
void OnSignal(int signal_number) {
  RemovePendingFiles();  // the old bulletins stay as they were
  if (g_terminal.output_is_terminal) {
    if (g_screen_taken)
      write(STDOUT_FILENO, kInterruptedCursor, sizeof(kInterruptedCursor) - 1);
    write(STDOUT_FILENO, kRestoreSequence, sizeof(kRestoreSequence) - 1);
  }
  if (g_terminal.modes_saved)
    tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal.saved_modes);
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// A signal that the caller ignores (nohup, a background job) stays ignored.
void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction previous {};
    if (sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN)
      sigaction(signal_number, &action, nullptr);
  }
}

void UpdateTerminal(Console& console, bool now) {
  if (!g_terminal.output_is_terminal)
    return;
  PaintChanges(console, g_terminal.painter, now);
  g_screen_taken = g_terminal.painter.screen_taken;
  FlushOutput();
}

void Bell() {
  if (g_terminal.output_is_terminal)
    WriteAll("\a", 1);
}

long MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<long>(left.count()) : 0;
}

void SleepUntil(std::chrono::steady_clock::time_point deadline) {
  while (long left = MillisecondsLeft(deadline)) {
    timespec span{left / 1000, (left % 1000) * 1000000L};
    nanosleep(&span, nullptr);
  }
}

// Waits the seconds out, or until a key is pressed (consumed) or piped input
// is waiting (consumed too). At the end of input the whole time is waited.
void PauseForKey(int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!g_terminal.input_ended) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready = poll(&input, 1, static_cast<int>(MillisecondsLeft(deadline)));
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready == 0)
      return;
    if (ready < 0 || (input.revents & POLLNVAL)) {
      g_terminal.input_ended = true;
      break;
    }
    char keys[64];
    ssize_t got = read(STDIN_FILENO, keys, sizeof keys);
    if (got > 0)
      return;
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
      continue;
    g_terminal.input_ended = true;
  }
  SleepUntil(deadline);
}

}  // namespace

void WriteToTerminal(std::string_view text) {
  WriteAll(text.data(), text.size());
}

bool InputIsTerminal() {
  return isatty(STDIN_FILENO) == 1;
}

void HoldKeys() {
  if (g_terminal.modes_saved || !InputIsTerminal())
    return;
  g_terminal.output_is_terminal = isatty(STDOUT_FILENO) == 1;
  // Before the modes change, so that no signal finds them changed and not
  // yet guarded.
  InstallSignalHandlers();
  if (tcgetattr(STDIN_FILENO, &g_terminal.saved_modes) == 0) {
    g_terminal.modes_saved = true;
    EnterKeyMode(g_terminal.saved_modes);
  }
}

void ReleaseKeys() {
  RestoreModes();
  g_terminal.modes_saved = false;
}

void WaitForKey() {
  char key[64];
  while (read(STDIN_FILENO, key, sizeof key) < 0 && errno == EINTR) {
  }
}

void AttachTerminal(Console& console) {
  g_terminal.output_is_terminal = isatty(STDOUT_FILENO) == 1;
  g_terminal.input_is_terminal = isatty(STDIN_FILENO) == 1;
  // The screen is restored on signals even when input is not a terminal.
  InstallSignalHandlers();
  HoldKeys();
  console.ops.update = UpdateTerminal;
  console.ops.bell = Bell;
  console.ops.pause = PauseForKey;
}

bool DetachTerminal(Console& console, std::string_view run_line) {
  bool written;
  if (g_terminal.output_is_terminal) {
    PaintLast(console, g_terminal.painter);
    written = FlushOutput();
  } else {
    std::string text = std::string(run_line) + "\n" + PlainScreenText(console);
    written = WriteAll(text.data(), text.size());
  }
  // Keys pressed while the program ran were meant for it, not the shell.
  if (g_terminal.modes_saved)
    tcflush(STDIN_FILENO, TCIFLUSH);
  RestoreModes();
  console.ops = ConsoleOps{};
  return written;
}

}  // namespace dayscan
