#include "platform/console/terminal.h"

#include <windows.h>
#include <cstddef>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>

#include "platform/console/console_cells_win32.h"
#include "platform/console/terminal_render.h"
#include "platform/system/signals.h"

namespace dayscan {

namespace {

constexpr DWORD kDrawingMode =
    ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN;

// The console's state lives for the process: the control handler, which the
// system runs on a thread of its own, must reach it (through
// PutBackOnSignal), and there is one console.
struct ConsoleState {
  HANDLE output = INVALID_HANDLE_VALUE;
  HANDLE input = INVALID_HANDLE_VALUE;
  bool output_is_console = false;
  bool escapes = false;  // the console acts on escape sequences
  bool input_is_console = false;
  bool input_ended = false;
  bool attached = false;  // the run's console is on it, to be put back
  DWORD saved_output_mode = 0;
  TerminalPainter painter;  // while it takes escape sequences
  CellPainter cells;        // else
  // Held while text goes out, and by the control handler to the end.
  CRITICAL_SECTION writing;
};

ConsoleState g_console;

// False when the output is gone, as a closed pipe.
bool WriteBytes(HANDLE output, std::string_view text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    DWORD put = 0;
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 20));
    if (!WriteFile(output, data, want, &put, nullptr) || put == 0)
      return false;
    data += put;
    left -= put;
  }
  return true;
}

void FlushOutput() {
  EnterCriticalSection(&g_console.writing);
  WriteConsoleText(g_console.output, g_console.painter.out);
  g_console.painter.out.clear();
  LeaveCriticalSection(&g_console.writing);
}

void RestoreMode() {
  if (g_console.output_is_console)
    SetConsoleMode(g_console.output, g_console.saved_output_mode);
}

// The console's cursor and modes back as they were, once.
void PutConsoleBack() {
  if (!g_console.attached)
    return;
  g_console.attached = false;
  if (g_console.escapes) {
    std::string restore;
    if (g_console.painter.screen_taken)
      restore += kInterruptedCursor;
    restore += kRestoreSequence;
    WriteConsoleText(g_console.output, restore);
  } else if (g_console.output_is_console && g_console.cells.screen_taken) {
    PlaceCursor(g_console.cells, 12, 1);
  }
  RestoreMode();
}

// What a console event or a fault that ends the process does to the
// console: its cursor and modes back, once, with no text going out after
// them. True when output is the console. Runs on the control handler's
// thread, where any call is allowed, or in a fault's handler, where the
// process ends after it whatever it calls.
bool PutBackOnSignal() {
  EnterCriticalSection(&g_console.writing);  // never left: the process ends
  PutConsoleBack();
  return g_console.output_is_console;
}

// The window's size, or 25 by 80 when the console does not say.
ScreenSize WindowSize() {
  ScreenSize size = TerminalSize();
  return size.rows > 0 && size.columns > 0 ? size : ScreenSize{kRows, kColumns};
}

// A console whose window changed size is painted whole again, only the
// cells that fit.
bool FollowWindowSize() {
  ShownScreen& shown = g_console.painter.shown;
  ScreenSize size = WindowSize();
  if (size.rows == shown.rows && size.columns == shown.columns)
    return false;
  shown.rows = size.rows;
  shown.columns = size.columns;
  shown.painted = false;
  return true;
}

void UpdateConsole(Console& console, bool now) {
  if (g_console.escapes) {
    bool whole = FollowWindowSize();
    PaintChanges(console, g_console.painter, now || whole);
    FlushOutput();
  } else if (g_console.output_is_console) {
    EnterCriticalSection(&g_console.writing);
    PaintCells(console, g_console.cells, now);
    LeaveCriticalSection(&g_console.writing);
  }
}

void Bell() {
  if (g_console.output_is_console)
    WriteConsoleText(g_console.output, "\a");
}

DWORD MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
}

void SleepUntil(std::chrono::steady_clock::time_point deadline) {
  while (DWORD left = MillisecondsLeft(deadline))
    Sleep(left);
}

// A key going down, other than a shift key alone: what a terminal would
// have sent a byte for.
bool IsKeyPress(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown)
    return false;
  switch (record.Event.KeyEvent.wVirtualKeyCode) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL: return false;
  }
  return true;
}

// Waits on the console input for a key press, which is read and consumed;
// other events (key releases, the mouse, focus, resizing) are read and the
// rest of the time is waited for a key.
void WaitForConsoleKey(std::chrono::steady_clock::time_point deadline) {
  while (DWORD left = MillisecondsLeft(deadline)) {
    if (WaitForSingleObject(g_console.input, left) != WAIT_OBJECT_0)
      break;
    INPUT_RECORD record;
    DWORD got = 0;
    if (!ReadConsoleInputW(g_console.input, &record, 1, &got) || got == 0)
      break;
    if (IsKeyPress(record))
      return;
  }
  SleepUntil(deadline);
}

// Waits for piped input, which ends the pause and is consumed.
void WaitForPipedInput(std::chrono::steady_clock::time_point deadline) {
  while (DWORD left = MillisecondsLeft(deadline)) {
    DWORD waiting = 0;
    if (!PeekNamedPipe(g_console.input, nullptr, 0, nullptr, &waiting, nullptr)) {
      g_console.input_ended = true;
      return;
    }
    if (waiting > 0) {
      char keys[64];
      DWORD got = 0;
      ReadFile(g_console.input, keys, std::min<DWORD>(waiting, sizeof keys), &got, nullptr);
      return;
    }
    Sleep(std::min<DWORD>(left, 10));
  }
}

// Waits the seconds out, or until a key is pressed or input is waiting (both
// consumed). At the end of input the whole time is waited.
void PauseForKey(int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  if (g_console.input_is_console) {
    WaitForConsoleKey(deadline);
    return;
  }
  if (!g_console.input_ended) {
    if (GetFileType(g_console.input) == FILE_TYPE_PIPE) {
      WaitForPipedInput(deadline);
      if (!g_console.input_ended)
        return;
    } else {
      char keys[64];
      DWORD got = 0;
      if (ReadFile(g_console.input, keys, sizeof keys, &got, nullptr) && got > 0)
        return;
      g_console.input_ended = true;
    }
  }
  SleepUntil(deadline);
}

}  // namespace

bool WriteToTerminal(std::string_view text) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD saved = 0;
  if (!GetConsoleMode(output, &saved))
    return WriteBytes(output, text);
  if (SetConsoleMode(output,
                     saved | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) &&
      ProcessesEscapes(output)) {
    WriteConsoleText(output, text);
  } else {
    CONSOLE_SCREEN_BUFFER_INFO info;
    WORD plain = GetConsoleScreenBufferInfo(output, &info) ? info.wAttributes : 7;
    WriteColouredText(output, text, plain);
    SetConsoleTextAttribute(output, plain);
  }
  SetConsoleMode(output, saved);
  return true;
}

bool InputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

bool OutputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

// A console has no background for a program to be in.
bool MayDrawOnTerminal() {
  return OutputIsTerminal();
}

// A console takes any character as UTF-16 and takes escape sequences or
// cell operations, whatever TERM and the locale say.
TerminalStyle OutputStyle() {
  TerminalStyle style;
  style.colours = EnvironmentStyle().colours;
  return style;
}

ScreenSize TerminalSize() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info))
    return ScreenSize{};
  return ScreenSize{info.srWindow.Bottom - info.srWindow.Top + 1,
                    info.srWindow.Right - info.srWindow.Left + 1};
}

// A console echoes keys only to a program that reads them as lines, so
// nothing needs holding; while keys are held, resizes come in as events.
DWORD g_input_mode_before_hold = 0;
bool g_holding = false;

void HoldKeys() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (g_holding || !GetConsoleMode(input, &g_input_mode_before_hold))
    return;
  g_holding = true;
  SetConsoleMode(input, g_input_mode_before_hold | ENABLE_WINDOW_INPUT);
}

void ReleaseKeys() {
  if (!g_holding)
    return;
  SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), g_input_mode_before_hold);
  g_holding = false;
}

KeyEvent ReadKey() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  INPUT_RECORD record;
  DWORD got = 0;
  while (ReadConsoleInputW(input, &record, 1, &got) && got > 0) {
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT)
      return KeyEvent{KeyEvent::Kind::kResize};
    if (IsKeyPress(record)) {
      // Keys without a character (arrows, function keys) come as 0.
      wchar_t c = record.Event.KeyEvent.uChar.UnicodeChar;
      return KeyEvent{KeyEvent::Kind::kKey, c < 0x80 ? static_cast<char>(c) : '\0'};
    }
  }
  return KeyEvent{};
}

void AttachTerminal(Console& console) {
  InitializeCriticalSection(&g_console.writing);
  g_console.output = GetStdHandle(STD_OUTPUT_HANDLE);
  g_console.input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(g_console.output, &g_console.saved_output_mode)) {
    g_console.output_is_console = true;
    g_console.cells.output = g_console.output;
    // Escape sequences where the console acts on them; where it only says
    // it does, or refuses, its own cell operations draw the grid.
    g_console.escapes =
        SetConsoleMode(g_console.output, g_console.saved_output_mode | kDrawingMode) &&
        ProcessesEscapes(g_console.output);
    if (!g_console.escapes)
      RestoreMode();
  }
  TerminalStyle style = OutputStyle();
  g_console.painter.shown.colours = style.colours;
  g_console.cells.colours = style.colours;
  ScreenSize size = WindowSize();
  g_console.painter.shown.rows = size.rows;
  g_console.painter.shown.columns = size.columns;
  g_console.input_is_console = GetConsoleMode(g_console.input, &mode) != 0;
  if (g_console.input == nullptr || g_console.input == INVALID_HANDLE_VALUE)
    g_console.input_ended = true;
  SetTerminalPutBack(PutBackOnSignal);
  InstallSignalHandlers();
  g_console.attached = true;
  console.ops.update = UpdateConsole;
  console.ops.bell = Bell;
  console.ops.pause = PauseForKey;
}

bool DetachTerminal(Console& console, std::string_view run_line, std::string_view summary_line) {
  bool written = true;
  EnterCriticalSection(&g_console.writing);
  g_console.attached = false;
  if (g_console.escapes) {
    FollowWindowSize();
    // The console's mode stays until the escape sequences have gone out:
    // without it they would show as text.
    PaintLast(console, g_console.painter);
    WriteConsoleText(g_console.output, g_console.painter.out);
    g_console.painter.out.clear();
  } else if (g_console.output_is_console) {
    PaintCells(console, g_console.cells, true);
  } else {
    std::string text = run_line.empty() ? "" : std::string(run_line) + "\n";
    text += PlainScreenText(console);
    if (!summary_line.empty())
      text += std::string(summary_line) + "\n";
    DWORD mode = 0;
    if (GetConsoleMode(g_console.output, &mode))
      WriteConsoleText(g_console.output, text);
    else
      written = WriteBytes(g_console.output, text);
  }
  LeaveCriticalSection(&g_console.writing);
  // Keys pressed while the program ran were meant for it, not the shell.
  if (g_console.input_is_console)
    FlushConsoleInputBuffer(g_console.input);
  RestoreMode();
  RestoreSignalHandlers();
  console.ops = ConsoleOps{};
  return written;
}

TerminalGuard::TerminalGuard(Console& console) {
  AttachTerminal(console);
}

TerminalGuard::~TerminalGuard() {
  EnterCriticalSection(&g_console.writing);
  PutConsoleBack();
  LeaveCriticalSection(&g_console.writing);
}

}  // namespace dayscan
