#include "platform/console/terminal.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <cstddef>

#include <chrono>
#include <string>

#include "platform/console/terminal_render.h"
#include "platform/system/signals_posix.h"

namespace dayscan {

namespace {

// The terminal's state lives for the process: the signal handlers must reach
// it (through PutBackOnSignal), and there is one terminal. The program
// changes it only while EndSignalsHeld holds the handlers off, so a handler
// always finds it whole.
struct TerminalState {
  TerminalStyle style;
  bool output_draws = false;  // standard output is a terminal with escapes
  bool attached = false;      // the run's console is on the terminal
  bool input_is_terminal = false;
  bool input_is_drawn_on = false;  // standard input is the terminal drawn on
  bool input_ended = false;
  int keys_fd = -1;  // the terminal whose keys are held, or -1
  termios saved_modes{};
  termios key_modes{};
  TerminalPainter painter;
};

TerminalState g_terminal;
// What a handler must put back: the key mode is set on keys_fd; the program
// owns the screen (autowrap off, its colours). Cleared once put back.
volatile sig_atomic_t g_keys_taken = 0;
volatile sig_atomic_t g_screen_taken = 0;

// True when the process may change the terminal on `fd` without being
// stopped: its group is the terminal's foreground group, or the terminal is
// not the process's controlling terminal, where no job control applies.
// Signal-safe.
bool InForeground(int fd) {
  pid_t group = tcgetpgrp(fd);
  return group < 0 || group == getpgrp();
}

// Signal-safe.
template <std::size_t N>
void WriteSequence(const char (&sequence)[N]) {
  WriteAllToStandardOutput(sequence, N - 1);
}

bool FlushOutput() {
  std::string& out = g_terminal.painter.out;
  bool written = WriteAllToStandardOutput(out.data(), out.size());
  out.clear();
  return written;
}

// The modes first, so that they are back even when the terminal takes no
// more output. Signal-safe: the handlers call it.
void PutTerminalBack() {
  if (g_keys_taken && InForeground(g_terminal.keys_fd)) {
    tcsetattr(g_terminal.keys_fd, TCSANOW, &g_terminal.saved_modes);
    g_keys_taken = 0;
  }
  if (g_screen_taken && InForeground(STDOUT_FILENO)) {
    WriteSequence(kInterruptedCursor);
    WriteSequence(kRestoreSequence);
    g_screen_taken = 0;
  }
}

// What a signal that ends or stops the process does to the terminal; true
// when the screen is drawn on standard output, where the run line is not
// written. Signal-safe.
bool PutBackOnSignal() {
  PutTerminalBack();
  return g_terminal.output_draws && InForeground(STDOUT_FILENO);
}

// The signals' handlers in place, and the terminal among what they put
// back. Not signal-safe.
void GuardTerminal() {
  SetTerminalPutBack(PutBackOnSignal);
  InstallSignalHandlers();
}

// Keys are read one at a time as they are pressed, without echo. The modes
// are read each time: the user may have changed them during a stop.
void TakeKeys() {
  int fd = g_terminal.keys_fd;
  if (fd < 0 || g_keys_taken || !InForeground(fd))
    return;
  if (tcgetattr(fd, &g_terminal.saved_modes) != 0)
    return;
  termios keys = g_terminal.saved_modes;
  keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  g_terminal.key_modes = keys;
  if (tcsetattr(fd, TCSANOW, &keys) == 0)
    g_keys_taken = 1;
}

void GiveKeysBack() {
  if (g_keys_taken && InForeground(g_terminal.keys_fd))
    tcsetattr(g_terminal.keys_fd, TCSANOW, &g_terminal.saved_modes);
  g_keys_taken = 0;
}

// After a resize or a stop: a shell may have set its own modes meanwhile.
// True when the screen is to be drawn whole.
bool TakeTerminalAgain() {
  bool redraw = TakeResumedOrResized();
  if (redraw && g_keys_taken && InForeground(g_terminal.keys_fd))
    tcsetattr(g_terminal.keys_fd, TCSANOW, &g_terminal.key_modes);
  TakeKeys();
  return redraw;
}

bool Drawing() {
  return g_terminal.output_draws && InForeground(STDOUT_FILENO);
}

ScreenSize DrawnSize() {
  ScreenSize size = TerminalSize();
  return size.rows > 0 && size.columns > 0 ? size : ScreenSize{kRows, kColumns};
}

// Takes the terminal again where a stop, a resize or a spell in the
// background took it away; true when the whole screen is to be drawn. The
// size is read again then, and before the first paint: a job in the
// background is not told of resizes.
bool TakeScreenAgain() {
  TerminalPainter& painter = g_terminal.painter;
  bool whole = TakeTerminalAgain() || (painter.screen_taken && !g_screen_taken);
  if (whole || !painter.shown.painted) {
    ScreenSize size = DrawnSize();
    painter.shown.rows = size.rows;
    painter.shown.columns = size.columns;
  }
  if (whole) {
    painter.shown.painted = false;
    painter.screen_taken = false;  // autowrap goes off again
  }
  return whole;
}

void UpdateTerminal(Console& console, bool now) {
  if (!g_terminal.output_draws) {
    TakeResumedOrResized();  // nothing is drawn to be drawn again
    return;
  }
  EndSignalsHeld held;
  if (!Drawing())
    return;
  bool whole = TakeScreenAgain();
  PaintChanges(console, g_terminal.painter, now || whole);
  g_screen_taken = g_terminal.painter.screen_taken;
  FlushOutput();
}

void Bell() {
  EndSignalsHeld held;
  if (Drawing())
    WriteAllToStandardOutput("\a", 1);
}

long MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<long>(left.count()) : 0;
}

// Standard input is read during a pause when it is not a terminal (a pipe,
// a file), or when it is the terminal drawn on and the run is in front;
// keys typed on a terminal that is not drawn on are left for the shell.
bool PauseReadsInput() {
  if (g_terminal.input_ended)
    return false;
  if (!g_terminal.input_is_terminal)
    return true;
  return g_terminal.input_is_drawn_on && Drawing();
}

// Waits the seconds out, or until a key is pressed (consumed) or piped input
// is waiting (consumed too). A resize or a return from a stop redraws the
// screen at once. In the background it looks now and then whether the run
// has come to the front.
void PauseForKey(Console& console, int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (long left = MillisecondsLeft(deadline)) {
    if (ResumedOrResized())
      UpdateTerminal(console, true);
    EndSignalsHeld held;
    bool reads = PauseReadsInput();
    bool drawing = Drawing();
    if (drawing && ResumedOrResized())
      continue;  // came between the update and the hold
    if (g_terminal.output_draws && !drawing)
      left = std::min(left, 100L);
    timespec wait{left / 1000, (left % 1000) * 1000000L};
    pollfd input{STDIN_FILENO, POLLIN, 0};
    // The handlers are let in only while it waits, so none comes between
    // the look at ResumedOrResized and the wait.
    int ready = PollLettingSignalsIn(reads ? &input : nullptr, reads ? 1 : 0, &wait, held);
    if (ready <= 0 || !reads)
      continue;
    if (input.revents & POLLNVAL) {
      g_terminal.input_ended = true;
      continue;
    }
    char keys[64];
    ssize_t got = read(STDIN_FILENO, keys, sizeof keys);
    if (got > 0)
      return;
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EIO))
      continue;                     // EIO: sent to the background between the look and the read
    g_terminal.input_ended = true;  // the end of a pipe or a file: the rest is waited
  }
}

// Whether two descriptors are the same terminal.
bool SameTerminal(int a, int b) {
  struct stat first {};
  struct stat second {};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_rdev == second.st_rdev;
}

}  // namespace

bool WriteToTerminal(std::string_view text) {
  return WriteAllToStandardOutput(text.data(), text.size());
}

bool InputIsTerminal() {
  return isatty(STDIN_FILENO) == 1;
}

bool OutputIsTerminal() {
  return isatty(STDOUT_FILENO) == 1 && EnvironmentStyle().escapes;
}

bool MayDrawOnTerminal() {
  return OutputIsTerminal() && InForeground(STDOUT_FILENO);
}

TerminalStyle OutputStyle() {
  return EnvironmentStyle();
}

ScreenSize TerminalSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0)
    return ScreenSize{};
  return ScreenSize{size.ws_row, size.ws_col};
}

void HoldKeys() {
  EndSignalsHeld held;
  if (g_terminal.keys_fd >= 0 || !InputIsTerminal())
    return;
  // Before the modes change, so that no signal finds them changed and not
  // yet guarded. A closed output ends the viewer as usual, the terminal
  // back first.
  GuardTerminal();
  if (!g_terminal.attached)
    EndOnClosedOutput();
  g_terminal.keys_fd = STDIN_FILENO;
  TakeKeys();
}

void ReleaseKeys() {
  EndSignalsHeld held;
  GiveKeysBack();
  g_terminal.keys_fd = -1;
}

KeyEvent ReadKey() {
  for (;;) {
    {
      EndSignalsHeld held;
      if (TakeTerminalAgain())
        return KeyEvent{KeyEvent::Kind::kResize};
      pollfd input{STDIN_FILENO, POLLIN, 0};
      int ready = PollLettingSignalsIn(&input, 1, nullptr, held);
      if (ready < 0 && errno == EINTR)
        continue;
      if (ready < 0 || (input.revents & POLLNVAL))
        return KeyEvent{};
    }
    // Read with the stops let through: a viewer read from the background
    // is stopped until it is brought to the front, as a shell expects.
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
  EndSignalsHeld held;
  g_terminal.style = EnvironmentStyle();
  g_terminal.output_draws = isatty(STDOUT_FILENO) == 1 && g_terminal.style.escapes;
  g_terminal.input_is_terminal = InputIsTerminal();
  g_terminal.input_is_drawn_on = g_terminal.input_is_terminal && g_terminal.output_draws &&
                                 SameTerminal(STDIN_FILENO, STDOUT_FILENO);
  ShownScreen& shown = g_terminal.painter.shown;
  shown.ascii = !g_terminal.style.utf8;
  shown.colours = g_terminal.style.colours;
  ScreenSize size = DrawnSize();
  shown.rows = size.rows;
  shown.columns = size.columns;
  // A closed output is a failed write, which the run reports, not a signal
  // that ends it.
  IgnoreClosedOutput();
  GuardTerminal();
  // Keys are the program's only on the terminal it draws on, whatever its
  // input is: they would show over the screen.
  if (g_terminal.output_draws) {
    g_terminal.keys_fd = STDOUT_FILENO;
    TakeKeys();
  }
  g_terminal.attached = true;
  console.ops.update = UpdateTerminal;
  console.ops.bell = Bell;
  console.ops.pause = [&console](int seconds) { PauseForKey(console, seconds); };
}

bool DetachTerminal(Console& console, std::string_view run_line, std::string_view summary_line) {
  EndSignalsHeld held;
  console.ops = ConsoleOps{};
  g_terminal.attached = false;
  if (Drawing()) {
    TakeScreenAgain();
    PaintLast(console, g_terminal.painter);
    // Keys pressed while the program ran were meant for it, not the shell.
    if (g_keys_taken)
      tcflush(g_terminal.keys_fd, TCIFLUSH);
  } else {
    std::string& out = g_terminal.painter.out;
    out.clear();
    if (!run_line.empty())
      out = std::string(run_line) + "\n";
    out += PlainScreenText(console, !g_terminal.style.utf8);
    if (!summary_line.empty())
      out += std::string(summary_line) + "\n";
  }
  // The run's own line is written: a signal from here on adds none.
  ClearSignalRunLine();
  // The modes before the last write, which may fail.
  GiveKeysBack();
  g_terminal.keys_fd = -1;
  g_screen_taken = 0;
  return FlushOutput();
}

TerminalGuard::TerminalGuard(Console& console) {
  AttachTerminal(console);
}

TerminalGuard::~TerminalGuard() {
  if (!g_terminal.attached)
    return;
  EndSignalsHeld held;
  PutTerminalBack();
  g_terminal.attached = false;
  g_terminal.keys_fd = -1;
}

}  // namespace dayscan
