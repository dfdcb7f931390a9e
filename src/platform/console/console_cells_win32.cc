/*
 * Draws on a Windows console through its API, in two ways. PaintCells turns the grid into
 * character cells and writes the rows that differ from the last painting, which the CellPainter
 * remembers along with the window's origin. WriteColouredText takes text with ANSI escapes
 * instead, and turns colour codes into console attributes for consoles that do not process them,
 * which ProcessesEscapes finds out by trial. Both send Unicode to the console, so UTF-8 text goes
 * through WriteConsoleText first.
 */
#include "platform/console/console_cells_win32.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/console/console.h"
#include "platform/console/terminal_render.h"
#include "platform/support/cp437.h"

namespace dayscan {

void WriteConsoleText(HANDLE output, std::string_view text) {
  if (text.empty())
    return;
  // The first call, given no buffer, only returns the number of UTF-16 units needed; the second
  // fills them in.
  int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  const wchar_t* data = wide.data();
  std::size_t left = wide.size();
  while (left > 0) {
    DWORD put = 0;
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(left, 8192));
    if (!WriteConsoleW(output, data, want, &put, nullptr) || put == 0)
      return;  // a console that is gone cannot be drawn on
    // The console may take less than it was offered, so the loop goes on from what it reports as
    // written.
    data += put;
    left -= put;
  }
}

namespace {

// ANSI colour n is DOS colour n with its red and blue bits swapped.
WORD DosColour(int ansi) {
  // ANSI 1, red, gives 4, and ANSI 3 gives 6; green keeps its bit.
  return static_cast<WORD>(((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2));
}

// Works through the codes from left to right, each changing what the ones before it left. With
// `plain` 7, "0;91;44" gives 0x07, then 0x0C for bright red, then 0x1C on blue. An empty part
// counts as 0, so "ESC[m" resets too, and a code without a branch changes nothing.
WORD ApplyRendition(std::string_view codes, WORD attributes, WORD plain) {
  std::size_t start = 0;
  for (;;) {
    std::size_t end = codes.find(';', start);
    std::string_view part = codes.substr(start, end == std::string_view::npos ? end : end - start);
    int code = 0;
    for (char c : part)
      code = c >= '0' && c <= '9' ? code * 10 + (c - '0') : code;
    if (code == 0)
      attributes = plain;
    else if (code >= 30 && code <= 37)
      attributes = static_cast<WORD>((attributes & ~0x0F) | DosColour(code - 30));
    else if (code >= 90 && code <= 97)
      attributes = static_cast<WORD>((attributes & ~0x0F) | 8 | DosColour(code - 90));
    else if (code >= 40 && code <= 47)
      attributes = static_cast<WORD>((attributes & ~0xF0) | (DosColour(code - 40) << 4));
    else if (code == 39)
      attributes = static_cast<WORD>((attributes & ~0x0F) | (plain & 0x0F));
    else if (code == 49)
      attributes = static_cast<WORD>((attributes & ~0xF0) | (plain & 0xF0));
    if (end == std::string_view::npos)
      return attributes;
    start = end + 1;
  }
}

}  // namespace

void WriteColouredText(HANDLE output, std::string_view text, WORD plain) {
  WORD attributes = plain;
  while (!text.empty()) {
    std::size_t escape = text.find('\x1b');
    WriteConsoleText(output, text.substr(0, escape));
    if (escape == std::string_view::npos)
      return;
    text.remove_prefix(escape + 1);
    // An ESC that does not open a "[" sequence is dropped alone, and what follows it is written as
    // text.
    if (text.empty() || text[0] != '[')
      continue;
    std::size_t last = text.find_first_not_of("0123456789;?", 1);
    // The sequence breaks off at the end of the text, so there is no final letter to act on and
    // the rest is not shown.
    if (last == std::string_view::npos)
      return;
    // Sequences with another final letter, such as cursor moves, are removed without effect.
    if (text[last] == 'm') {
      attributes = ApplyRendition(text.substr(1, last - 1), attributes, plain);
      SetConsoleTextAttribute(output, attributes);
    }
    text.remove_prefix(last + 1);
  }
}

bool ProcessesEscapes(HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO before;
  CONSOLE_SCREEN_BUFFER_INFO after;
  if (!GetConsoleScreenBufferInfo(output, &before))
    return false;
  const wchar_t reset[] = L"\x1b[0m";
  DWORD put = 0;
  WriteConsoleW(output, reset, 4, &put, nullptr);
  if (!GetConsoleScreenBufferInfo(output, &after))
    return false;
  // A console that understands the reset sequence takes it in without moving the cursor; one that
  // does not prints its 4 characters and moves on.
  if (after.dwCursorPosition.X == before.dwCursorPosition.X &&
      after.dwCursorPosition.Y == before.dwCursorPosition.Y)
    return true;
  // Shown as text: blank it out again and go back.
  DWORD blanked = 0;
  FillConsoleOutputCharacterW(output, L' ', 4, before.dwCursorPosition, &blanked);
  SetConsoleCursorPosition(output, before.dwCursorPosition);
  return false;
}

void PlaceCursor(const CellPainter& painter, int row, int column) {
  // The column can be 81 after a full row, and is held at 80 so that the cursor stays inside the
  // painted area.
  COORD at{static_cast<SHORT>(painter.origin.X + std::min(column, kColumns) - 1),
           static_cast<SHORT>(painter.origin.Y + row - 1)};
  SetConsoleCursorPosition(painter.output, at);
}

namespace {

// Fixes the grid's origin at the top left of the visible window, since the buffer behind it may be
// larger. It is done once, before the first painting, so later paintings go to the same place.
void TakeScreen(CellPainter& painter) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(painter.output, &info))
    painter.origin = COORD{info.srWindow.Left, info.srWindow.Top};
  painter.screen_taken = true;
}

}  // namespace

void PaintCells(Console& console, CellPainter& painter, bool now) {
  if (!UpdateIsDue(painter.last_update, now))
    return;
  if (!console.cleared) {
    // Text written before the first clear goes out at the console's cursor.
    std::string text;
    TakeUnplacedText(console, text);
    WriteConsoleText(painter.output, text);
    return;
  }
  if (!painter.screen_taken)
    TakeScreen(painter);
  CHAR_INFO cells[kRows * kColumns];
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const Cell& cell = console.cells[r][c];
      CHAR_INFO& out = cells[r * kColumns + c];
      out.Char.UnicodeChar = static_cast<WCHAR>(Cp437Glyph(cell.ch));
      // The cell's colours are already in the console's numbering and need no DosColour:
      // foreground 15 on background 1 gives 0x1F.
      out.Attributes = painter.colours ? static_cast<WORD>(cell.fore | (cell.back << 4)) : 7;
    }
  }
  for (int r = 0; r < kRows; ++r) {
    const CHAR_INFO* row = cells + r * kColumns;
    const CHAR_INFO* was = painter.shown + r * kColumns;
    // Before the first painting `shown` does not tell what is on the screen, so each row is
    // written then.
    bool same = painter.painted && std::equal(row, row + kColumns, was, [](auto& a, auto& b) {
                  return a.Char.UnicodeChar == b.Char.UnicodeChar && a.Attributes == b.Attributes;
                });
    if (same)
      continue;
    // Made anew for each row, as WriteConsoleOutputW writes the area it used back into it.
    SMALL_RECT area{painter.origin.X, static_cast<SHORT>(painter.origin.Y + r),
                    static_cast<SHORT>(painter.origin.X + kColumns - 1),
                    static_cast<SHORT>(painter.origin.Y + r)};
    WriteConsoleOutputW(painter.output, row, COORD{kColumns, 1}, COORD{0, 0}, &area);
  }
  std::copy(cells, cells + kRows * kColumns, painter.shown);
  painter.painted = true;
  // Done even when no row has changed, because the cursor may have moved by itself.
  PlaceCursor(painter, console.row, console.column);
}

}  // namespace dayscan
