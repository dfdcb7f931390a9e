#include "platform/console/terminal_render.h"

#include <algorithm>
#include <cstdint>

#include "platform/support/cp437.h"

namespace dayscan {

namespace {

int AnsiColour(int dos) {
  return ((dos & 1) << 2) | (dos & 2) | ((dos & 4) >> 2);
}

void AppendMove(std::string& out, int row, int column) {
  out += "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
}

}  // namespace

std::string ColourSequence(int fore, int back) {
  int fore_code = (fore < 8 ? 30 : 90) + AnsiColour(fore & 7);
  int back_code = 40 + AnsiColour(back & 7);
  // Attributes are reset first, so nothing of the terminal's (bold above
  // all) mixes into the sixteen colours.
  return "\x1b[0;" + std::to_string(fore_code) + ';' + std::to_string(back_code) + 'm';
}

void TakeUnplacedText(Console& console, std::string& out, bool ascii) {
  for (char c : console.unplaced) {
    if (c == '\r' || c == '\n')
      out += c;
    else
      AppendGlyph(out, static_cast<std::uint8_t>(c), ascii);
  }
  console.unplaced.clear();
}

void RenderChanges(Console& console, ShownScreen& shown, std::string& out) {
  if (!console.cleared) {
    TakeUnplacedText(console, out, shown.ascii);
    return;
  }
  if (!shown.painted) {
    // The clear takes the colours of the first cell, which most of the
    // screen has; without colours the terminal's own are reset.
    out += shown.colours ? ColourSequence(console.at(1, 1).fore, console.at(1, 1).back)
                         : std::string("\x1b[0m");
    out += "\x1b[H\x1b[2J";
    shown.fore = console.at(1, 1).fore;
    shown.back = console.at(1, 1).back;
  }
  const int rows = std::clamp(shown.rows, 0, kRows);
  const int columns = std::clamp(shown.columns, 0, kColumns);
  for (int r = 0; r < rows; ++r) {
    int c = 0;
    while (c < columns) {
      if (shown.painted && shown.cells[r][c] == console.cells[r][c]) {
        ++c;
        continue;
      }
      AppendMove(out, r + 1, c + 1);
      // Write the changed run; equal cells in between are rewritten when
      // that is shorter than a new cursor move.
      while (c < columns) {
        const Cell& cell = console.cells[r][c];
        if (shown.painted && shown.cells[r][c] == cell) {
          int gap = c;
          while (gap < columns && gap - c < 8 && shown.cells[r][gap] == console.cells[r][gap])
            ++gap;
          if (gap == columns || gap - c >= 8)
            break;
        }
        if (shown.colours && (cell.fore != shown.fore || cell.back != shown.back)) {
          out += ColourSequence(cell.fore, cell.back);
          shown.fore = cell.fore;
          shown.back = cell.back;
        }
        AppendGlyph(out, cell.ch, shown.ascii);
        shown.cells[r][c] = cell;
        ++c;
      }
    }
  }
  // Cells past the edge wait for the terminal to grow, which paints the
  // whole screen again.
  shown.painted = true;
}

void RenderCursor(const Console& console, const ShownScreen& shown, std::string& out) {
  AppendMove(out, std::clamp(console.row, 1, std::max(shown.rows, 1)),
             std::clamp(console.column, 1, std::clamp(shown.columns, 1, kColumns)));
}

bool UpdateIsDue(std::chrono::steady_clock::time_point& last_update, bool now) {
  auto time = std::chrono::steady_clock::now();
  if (!now && time - last_update < std::chrono::milliseconds(40))
    return false;
  last_update = time;
  return true;
}

void PaintChanges(Console& console, TerminalPainter& painter, bool now) {
  if (!UpdateIsDue(painter.last_update, now))
    return;
  if (console.cleared && !painter.screen_taken) {
    painter.out += "\x1b[?7l";
    painter.screen_taken = true;
  }
  RenderChanges(console, painter.shown, painter.out);
  if (console.cleared)
    RenderCursor(console, painter.shown, painter.out);
}

void PaintLast(Console& console, TerminalPainter& painter) {
  PaintChanges(console, painter, true);
  painter.out += kRestoreSequence;
}

std::string PlainScreenText(const Console& console, bool ascii) {
  int last = kRows;
  while (last > 0 && RowText(console, last).find_first_not_of(' ') == std::string::npos)
    --last;
  std::string out;
  for (int r = 1; r <= last; ++r) {
    // A row cut at the screen's edge is written whole: a log has no edge.
    const std::string& whole = console.whole_rows[r - 1];
    std::string row = whole.empty() ? RowText(console, r) : whole;
    row.erase(row.find_last_not_of(' ') + 1);
    out += ascii ? Cp437ToAscii(row) : Cp437ToUtf8(row);
    out += '\n';
  }
  return out;
}

}  // namespace dayscan
