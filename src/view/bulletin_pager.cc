#include "view/bulletin_pager.h"

#include <algorithm>
#include <utility>

#include "platform/console/console.h"
#include "view/bulletin_text.h"

namespace dayscan {

namespace {

constexpr char kClearScreen[] = "\x1b[H\x1b[2J";
constexpr char kResetAttributes[] = "\x1b[0m";
constexpr char kPromptColours[] = "\x1b[0;97;44m";  // white on blue
constexpr std::size_t kRowsKept = 1000;
// Pauses with only empty rows between them are held to see what follows;
// past this many the first of them waits without knowing.
constexpr std::size_t kPausesHeld = 4096;

enum class Prompt { kMore, kPause };

ScreenSize SizeOf(const Pager& pager) {
  ScreenSize size = pager.ops.size ? pager.ops.size() : ScreenSize{};
  // A terminal that does not say is taken as the board's screen.
  if (size.rows < 2)
    size.rows = kRows;
  if (size.columns < 1)
    size.columns = kColumns;
  return size;
}

int LinesOnPage(const Pager& pager) {
  return SizeOf(pager).rows - 1;
}

// The screen lines a row takes: a row wider than the terminal goes on in
// the next line.
int Height(std::size_t cells, int columns) {
  return cells == 0 ? 1 : static_cast<int>((cells + columns - 1) / columns);
}

void Write(Pager& pager, std::string_view text) {
  if (!pager.stopped && pager.ops.write && !pager.ops.write(text))
    pager.stopped = true;
}

bool Stops(const Pager& pager) {
  return pager.waits && !pager.non_stop;
}

std::string PromptText(const Pager& pager, Prompt prompt) {
  std::string text = prompt == Prompt::kMore ? kMorePrompt : kPausePrompt;
  // One column is left free, so that the prompt never wraps.
  text.resize(std::min<std::size_t>(text.size(), SizeOf(pager).columns - 1));
  return text;
}

void ShowPrompt(Pager& pager, Prompt prompt) {
  std::string text = PromptText(pager, prompt);
  if (pager.colours)
    Write(pager, kPromptColours + text + kResetAttributes);
  else
    Write(pager, text);
}

// Blanks rather than an erasing sequence, which not every console acts on.
void ErasePrompt(Pager& pager, Prompt prompt) {
  std::string blanks = "\r";
  blanks.append(PromptText(pager, prompt).size(), ' ');
  blanks += '\r';
  Write(pager, blanks);
}

// The last rows shown that fit above the prompt, drawn on a cleared screen:
// after a resize, or a return from a stop.
void Redraw(Pager& pager, Prompt prompt) {
  ScreenSize size = SizeOf(pager);
  int lines = 0;
  auto first = pager.recent.end();
  while (first != pager.recent.begin()) {
    int height = Height(std::prev(first)->second, size.columns);
    if (lines + height > size.rows - 1)
      break;
    lines += height;
    --first;
  }
  Write(pager, kClearScreen);
  for (auto row = first; row != pager.recent.end(); ++row)
    Write(pager, row->first);
  if (prompt == Prompt::kMore)
    Write(pager, std::string(std::max(0, size.rows - 1 - lines), '\n'));
  ShowPrompt(pager, prompt);
}

// A new screen's worth of lines, or one more row.
void GoOn(Pager& pager, int lines) {
  pager.lines_left = lines;
  pager.fresh = true;
}

// Waits at a prompt; false when the reader stops there.
bool AskToGoOn(Pager& pager, Prompt prompt) {
  ShowPrompt(pager, prompt);
  while (!pager.stopped) {
    KeyEvent event = pager.ops.read_key();
    if (event.kind == KeyEvent::Kind::kResize) {
      Redraw(pager, prompt);
      continue;
    }
    char key = event.kind == KeyEvent::Kind::kKey ? event.key : 'q';
    bool stop = key == 'q' || key == 'Q' || key == 'n' || key == 'N';
    if (prompt == Prompt::kPause || stop) {
      ErasePrompt(pager, prompt);
      GoOn(pager, LinesOnPage(pager));
      return !stop;
    }
    switch (key) {
      case ' ':
      case 'y':
      case 'Y': GoOn(pager, LinesOnPage(pager)); break;
      case '\r':
      case '\n': GoOn(pager, 0); break;
      case '=': pager.non_stop = true; break;
      default: continue;  // not an answer: the prompt stays
    }
    ErasePrompt(pager, prompt);
    return true;
  }
  return false;
}

void Ask(Pager& pager, Prompt prompt) {
  if (!AskToGoOn(pager, prompt))
    pager.stopped = true;
}

// Writes a row, after a "more" prompt when it would not fit on the screen
// below the rows shown since the last prompt.
void WriteRow(Pager& pager, const GridRow& row) {
  if (pager.stopped)
    return;
  // Without prompts to come the rows only go out, through one buffer: the
  // screen's size is not asked for, and nothing is kept to draw again.
  if (!Stops(pager)) {
    pager.line.clear();
    AppendRowLine(pager.line, row, pager.colours, pager.ascii);
    Write(pager, pager.line);
    return;
  }
  ScreenSize size = SizeOf(pager);
  if (pager.lines_left < 0)
    GoOn(pager, size.rows - 1);
  int height = Height(row.size(), size.columns);
  if (!pager.fresh && height > pager.lines_left) {
    // The lines that the next row would not fit in stay empty, so that the
    // prompt is on the last row.
    Write(pager, std::string(pager.lines_left, '\n'));
    Ask(pager, Prompt::kMore);
    if (pager.stopped)
      return;
    size = SizeOf(pager);
    height = Height(row.size(), size.columns);
  }
  std::string line = RowLine(row, pager.colours, pager.ascii);
  Write(pager, line);
  pager.lines_left = std::max(0, pager.lines_left - height);
  pager.fresh = false;
  pager.recent.emplace_back(std::move(line), row.size());
  if (pager.recent.size() > kRowsKept)
    pager.recent.pop_front();
}

// The held pauses and their empty rows: each pause waits when `waits` (a
// row with cells follows them), and the empty rows are shown.
void ReleasePauses(Pager& pager, bool waits, std::size_t count) {
  const GridRow empty;
  for (std::size_t n = 0; n < count && !pager.held.empty(); ++n) {
    if (waits && Stops(pager) && !pager.stopped)
      Ask(pager, Prompt::kPause);
    for (std::size_t rows = pager.held.front(); rows > 0 && !pager.stopped; --rows)
      WriteRow(pager, empty);
    pager.held.pop_front();
  }
  if (pager.stopped)
    pager.held.clear();
}

}  // namespace

void ShowRow(Pager& pager, const GridRow& row) {
  if (pager.stopped)
    return;
  if (!pager.held.empty()) {
    if (row.empty()) {
      ++pager.held.back();
      return;
    }
    ReleasePauses(pager, true, pager.held.size());
  }
  WriteRow(pager, row);
}

void ShowPause(Pager& pager) {
  // A view that does not stop has no use for its pauses.
  if (pager.stopped || !Stops(pager))
    return;
  // Pauses with no row between them wait once.
  if (!pager.held.empty() && pager.held.back() == 0)
    return;
  pager.held.push_back(0);
  if (pager.held.size() > kPausesHeld)
    ReleasePauses(pager, true, 1);
}

bool EndBulletin(Pager& pager) {
  // A pause with nothing more to show after it would only hold the end.
  ReleasePauses(pager, false, pager.held.size());
  return !pager.stopped;
}

bool ShowGrid(Pager& pager, const BulletinGrid& grid) {
  std::size_t next_pause = 0;
  for (std::size_t r = 0; r < grid.rows.size(); ++r) {
    for (; next_pause < grid.pauses.size() && grid.pauses[next_pause] <= r; ++next_pause)
      ShowPause(pager);
    ShowRow(pager, grid.rows[r]);
  }
  return EndBulletin(pager);
}

}  // namespace dayscan
