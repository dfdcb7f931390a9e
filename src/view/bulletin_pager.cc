#include "view/bulletin_pager.h"

#include <algorithm>

#include "view/bulletin_text.h"

namespace dayscan {

namespace {

constexpr char kClearScreen[] = "\x1b[H\x1b[2J";
constexpr char kResetAttributes[] = "\x1b[0m";
constexpr char kPromptColours[] = "\x1b[0;97;44m";  // white on blue
constexpr std::size_t kRowsKept = 1000;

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
  if (!pager.predicting && pager.ops.write)
    pager.ops.write(text);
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
  ShowPrompt(pager, prompt);
}

// Waits at a prompt; false when the reader stops there.
bool AskToGoOn(Pager& pager, Prompt prompt) {
  if (pager.predicting) {
    pager.would_stop = true;
    return false;
  }
  ShowPrompt(pager, prompt);
  for (;;) {
    KeyEvent event = pager.ops.read_key();
    if (event.kind == KeyEvent::Kind::kResize) {
      Redraw(pager, prompt);
      continue;
    }
    char key = event.kind == KeyEvent::Kind::kKey ? event.key : 'q';
    bool stop = key == 'q' || key == 'Q' || key == 'n' || key == 'N';
    if (prompt == Prompt::kPause || stop) {
      ErasePrompt(pager, prompt);
      pager.lines_left = LinesOnPage(pager);
      return !stop;
    }
    switch (key) {
      case ' ':
      case 'y':
      case 'Y':
        pager.lines_left = LinesOnPage(pager);
        break;
      case '\r':
      case '\n':
        pager.lines_left = 1;
        break;
      case '=':
        pager.non_stop = true;
        break;
      default:
        continue;  // not an answer: the prompt stays
    }
    ErasePrompt(pager, prompt);
    return true;
  }
}

bool ShowsMore(const BulletinGrid& grid, std::size_t from) {
  return std::any_of(grid.rows.begin() + from, grid.rows.end(),
                     [](const GridRow& row) { return !row.empty(); });
}

}  // namespace

bool ShowGrid(Pager& pager, const BulletinGrid& grid) {
  if (pager.stopped)
    return false;
  if (pager.lines_left < 0)
    pager.lines_left = LinesOnPage(pager);
  std::size_t next_pause = 0;
  for (std::size_t r = 0; r < grid.rows.size(); ++r) {
    bool stops = pager.waits && !pager.non_stop;
    // A pause with nothing more to show after it would only hold the end.
    bool pauses = false;
    while (next_pause < grid.pauses.size() && grid.pauses[next_pause] <= r) {
      pauses = true;
      ++next_pause;
    }
    if (stops && pauses && ShowsMore(grid, r)) {
      if (!AskToGoOn(pager, Prompt::kPause)) {
        pager.stopped = true;
        return false;
      }
    } else if (stops && pager.lines_left <= 0 && !AskToGoOn(pager, Prompt::kMore)) {
      pager.stopped = true;
      return false;
    }
    std::string line = RowLine(grid.rows[r], pager.colours, pager.ascii);
    Write(pager, line);
    pager.lines_left -= Height(grid.rows[r].size(), SizeOf(pager).columns);
    if (!pager.predicting) {
      pager.recent.emplace_back(std::move(line), grid.rows[r].size());
      if (pager.recent.size() > kRowsKept)
        pager.recent.pop_front();
    }
  }
  return true;
}

}  // namespace dayscan
