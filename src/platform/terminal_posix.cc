#include "platform/terminal.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <string>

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
volatile sig_atomic_t g_resized = 0;
// While keys are held, a resize is noted here and ends a wait for a key.
struct sigaction g_previous_resize {};
sigset_t g_mask_before_hold;

bool WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t put = write(STDOUT_FILENO, data, size);
    if (put < 0) {
      if (errno == EINTR)
        continue;
      return false;  // a terminal that is gone cannot be drawn on
    }
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

void FlushOutput() {
  std::string& out = g_terminal.painter.out;
  WriteAll(out.data(), out.size());
  out.clear();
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

void OnResize(int) {
  g_resized = 1;
}

// The resize signal is let through only while ReadKey waits, so that none
// comes between its look at the flag and the wait.
void CatchResizes() {
  struct sigaction action {};
  action.sa_handler = OnResize;
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, &g_previous_resize);
  sigset_t resize;
  sigemptyset(&resize);
  sigaddset(&resize, SIGWINCH);
  sigprocmask(SIG_BLOCK, &resize, &g_mask_before_hold);
}

void LetResizesBe() {
  sigaction(SIGWINCH, &g_previous_resize, nullptr);
  sigprocmask(SIG_SETMASK, &g_mask_before_hold, nullptr);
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

bool WriteToTerminal(std::string_view text) {
  return WriteAll(text.data(), text.size());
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
    CatchResizes();
    EnterKeyMode(g_terminal.saved_modes);
  }
}

void ReleaseKeys() {
  if (!g_terminal.modes_saved)
    return;
  RestoreModes();
  LetResizesBe();
  g_terminal.modes_saved = false;
}

bool OutputIsTerminal() {
  return isatty(STDOUT_FILENO) == 1;
}

ScreenSize TerminalSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0)
    return ScreenSize{};
  return ScreenSize{size.ws_row, size.ws_col};
}

KeyEvent ReadKey() {
  for (;;) {
    if (g_resized) {
      g_resized = 0;
      return KeyEvent{KeyEvent::Kind::kResize};
    }
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (ppoll(&input, 1, nullptr, &g_mask_before_hold) < 0) {
      if (errno == EINTR)
        continue;
      return KeyEvent{};
    }
    char keys[64];
    ssize_t got = read(STDIN_FILENO, keys, sizeof keys);
    if (got > 0)
      return KeyEvent{KeyEvent::Kind::kKey, keys[0]};
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
      continue;
    return KeyEvent{};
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

void DetachTerminal(Console& console) {
  if (g_terminal.output_is_terminal) {
    PaintLast(console, g_terminal.painter);
    FlushOutput();
  } else {
    std::string text = PlainScreenText(console);
    WriteAll(text.data(), text.size());
  }
  // Keys pressed while the program ran were meant for it, not the shell.
  if (g_terminal.modes_saved)
    tcflush(STDIN_FILENO, TCIFLUSH);
  RestoreModes();
  console.ops = ConsoleOps{};
}

}  // namespace dayscan
