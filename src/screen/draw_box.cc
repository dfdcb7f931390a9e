#include "screen/draw_box.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

namespace dayscan {

namespace {

// The border pieces of one style, code page 437; each is one character or
// empty.
struct BorderPieces {
  std::string_view TopLeft;
  std::string_view TopRight;
  std::string_view BottomLeft;
  std::string_view BottomRight;
  std::string_view Horizontal;
  std::string_view Vertical;
  std::string_view TitleLeft;
  std::string_view TitleRight;
  std::string_view TopHorizontal;  // used on the top line instead of Horizontal
};

constexpr BorderPieces kBlankPieces = {" ", " ", " ", " ", " ", " ", " ", " ", ""};

// Styles 0 to 7. In the comments: the glyphs of the top left, top right,
// bottom left and bottom right corners, horizontal, vertical, title left and
// title right pieces, and the top horizontal when there is one.
constexpr BorderPieces kStyles[8] = {
    kBlankPieces,
    // ┌ ┐ └ ┘ ─ │ ┤ ├
    {"\xDA", "\xBF", "\xC0", "\xD9", "\xC4", "\xB3", "\xB4", "\xC3", ""},
    // ┌ ┐ ├ ┤ ─ │ ┤ ├
    {"\xDA", "\xBF", "\xC3", "\xB4", "\xC4", "\xB3", "\xB4", "\xC3", ""},
    // ├ ┤ └ ┘ ─ │ ┤ ├
    {"\xC3", "\xB4", "\xC0", "\xD9", "\xC4", "\xB3", "\xB4", "\xC3", ""},
    // ╒ ╕ ╘ ╛ ═ │ ╡ ╞
    {"\xD5", "\xB8", "\xD4", "\xBE", "\xCD", "\xB3", "\xB5", "\xC6", ""},
    // ╒ ╕ ╘ ╛ ═ │
    {"\xD5", "\xB8", "\xD4", "\xBE", "\xCD", "\xB3", "", "", ""},
    // ├ ┤ ├ ┤ ─ │
    {"\xC3", "\xB4", "\xC3", "\xB4", "\xC4", "\xB3", "", "", ""},
    // ├ ┤ ╘ ╛ ═ │, top ─
    {"\xC3", "\xB4", "\xD4", "\xBE", "\xCD", "\xB3", "", "", "\xC4"},
};

constexpr char kLowerHalfBlock = '\xDC';       // ▄, the cap of the shadow
constexpr std::int16_t kUpperHalfBlock = 223;  // ▀

// Coordinates are brought into this range: what lies beyond it is as far
// off the grid as its edge, and the loops and texts below stay short.
constexpr float kFar = 10000;

// More cells than the grid has: a longer run could never be seen.
constexpr int kMostCells = kRows * kColumns;

float Bounded(float value) {
  return std::isnan(value) ? 0 : std::clamp(value, -kFar, kFar);
}

// A coordinate or count as a whole number: to the nearest, ties to even.
int Whole(float value) {
  return static_cast<int>(std::nearbyint(std::clamp(value, -1e7f, 1e7f)));
}

// Appends `count` copies of `piece`, never more than the grid has cells.
void AppendRepeat(std::string& text, std::string_view piece, int count) {
  const int times = std::clamp(count, 0, kMostCells);
  if (piece.size() == 1) {
    text.append(static_cast<std::size_t>(times), piece.front());
    return;
  }
  for (int i = 0; i < times; ++i)
    text += piece;
}

// Writes `text` at (row, column) and moves to column 1 of the next row,
// keeping to the grid: a row off the grid or a start right of column 80
// writes nothing, what lies left of column 1 is cut off, and on the last row
// the text stops at column 80 instead of scrolling the screen.
void PutLine(Console& console, int row, int column, std::string_view text) {
  if (row < 1 || row > kRows || column > kColumns)
    return;
  if (column < 1) {
    text.remove_prefix(std::min(text.size(), static_cast<std::size_t>(1 - column)));
    column = 1;
  }
  std::size_t room = static_cast<std::size_t>((kRows - row) * kColumns + kColumns - column + 1);
  MoveCursor(console, row, column);
  Print(console, text.substr(0, room), false);
  MoveCursor(console, std::min(console.row + 1, kRows), 1);
}

// Calls draw for the rows r = first, first + 1, ... up to `last`, and at
// least for the first; rows past the grid are not visited.
template <typename Draw>
void ForEachRow(float first, float last, Draw draw) {
  float r = first;
  do {
    draw(Whole(r));
    r = r + 1;
  } while (r <= last && Whole(r) <= kRows);
}

// The working values of one call.
struct BoxGeometry {
  float T, L, B, R;    // the box's rows and columns
  std::string_view M;  // the margin: one blank, or empty
  int p;               // the margin's length
  int n;               // Horizontal pieces in a line, blanks inside a side line
};

// The lines of one box are built in one buffer, which keeps its room from
// line to line.
struct BoxLines {
  const BoxGeometry& g;
  std::string text;

  // A frame line: margin, `left`, n times `middle`, `right`, margin.
  std::string_view Frame(std::string_view left, std::string_view middle, std::string_view right) {
    text.assign(g.M);
    text += left;
    AppendRepeat(text, middle, g.n);
    text += right;
    text += g.M;
    return text;
  }

  std::string_view Repeated(char c, int count) {
    text.clear();
    AppendRepeat(text, std::string_view(&c, 1), count);
    return text;
  }
};

void DrawFrame(Console& console, BoxLines& lines, const BorderPieces& pieces) {
  const BoxGeometry& g = lines.g;
  std::string_view top = pieces.TopHorizontal.empty() ? pieces.Horizontal : pieces.TopHorizontal;
  PutLine(console, Whole(g.T), Whole(g.L), lines.Frame(pieces.TopLeft, top, pieces.TopRight));
  std::string_view side = lines.Frame(pieces.Vertical, " ", pieces.Vertical);
  ForEachRow(g.T + 1, g.B, [&](int row) { PutLine(console, row, Whole(g.L), side); });
  PutLine(console, Whole(g.B), Whole(g.L),
          lines.Frame(pieces.BottomLeft, pieces.Horizontal, pieces.BottomRight));
}

void DrawBar(Console& console, BoxLines& lines) {
  PutLine(console, Whole(lines.g.T), Whole(lines.g.L), lines.Frame(" ", " ", " "));
}

void DrawShadow(Console& console, BoxLines& lines, const BoxParameters& box) {
  const BoxGeometry& g = lines.g;
  SetColour(console, box.ShadowFore, box.ShadowBack);
  int width = box.ShadowWidth;
  // Past column 78 there is no room for a right-hand shadow.
  if (g.R + 2 <= 80) {
    int shadow_column = Whole(g.R + 2 < 80 ? g.R + 2 * static_cast<float>(g.p) : g.R);
    std::string_view side = lines.Repeated(static_cast<char>(box.SideShadowChar & 0xFF), width);
    ForEachRow(g.T + 1, g.B, [&](int row) { PutLine(console, row, shadow_column, side); });
    if (box.BottomShadowChar == kUpperHalfBlock || g.T == g.B)
      PutLine(console, Whole(g.T), shadow_column, lines.Repeated(kLowerHalfBlock, width));
  }
  float p = static_cast<float>(g.p);
  float count = g.R - g.L + p < 80 ? g.R - g.L + 2 * p : 80 - g.L - p;
  PutLine(console, Whole(g.B + 1), Whole(g.L + static_cast<float>(width)),
          lines.Repeated(static_cast<char>(box.BottomShadowChar & 0xFF), Whole(count)));
}

void DrawTitle(Console& console, BoxLines& lines, const BoxParameters& box,
               const BorderPieces& pieces) {
  const BoxGeometry& g = lines.g;
  SetColour(console, box.FrameFore, box.FrameBack);
  int row = Whole(g.T);
  float centre = static_cast<float>(Whole((g.R - g.L) / 2 + g.L));
  std::size_t k = box.TitleText.size();
  int start = Whole(centre - static_cast<float>(k) / 2);
  std::string& text = lines.text;
  if (box.TitleBack < 0) {
    text.assign(pieces.TitleLeft);
    text += ' ';
    AppendRepeat(text, " ", static_cast<int>(std::min<std::size_t>(k, kMostCells)));
    text += ' ';
    text += pieces.TitleRight;
    PutLine(console, row, start, text);
    SetColour(console, box.TitleFore, box.FrameBack);
    PutLine(console, row, pieces.TitleLeft.empty() ? start + 1 : start + 2, box.TitleText);
  } else {
    SetColour(console, box.TitleFore, box.TitleBack);
    text.assign(" ");
    text += box.TitleText;
    text += ' ';
    PutLine(console, row, start - 1, text);
  }
}

}  // namespace

void DrawBox(Console& console, BoxParameters& box) {
  BorderPieces pieces =
      box.BoxStyle >= 0 && box.BoxStyle <= 7 ? kStyles[box.BoxStyle] : kBlankPieces;
  if (box.RightCol == 80)
    box.RightCol = 81;  // a full-width box: with LeftCol 1 and no margin, columns 1 to 80
  BoxGeometry g;
  g.T = Bounded(box.TopRow);
  g.L = Bounded(box.LeftCol);
  g.B = Bounded(box.BottomRow);
  g.R = Bounded(box.RightCol);
  g.M = box.NoMargin == 0 ? " " : "";
  g.p = static_cast<int>(g.M.size());
  g.n = Whole(g.R - g.L - 2);

  BoxLines lines{g, {}};
  SetColour(console, box.FrameFore, box.FrameBack);
  if (g.T != g.B) {
    DrawFrame(console, lines, pieces);
  } else {
    pieces = kBlankPieces;  // a single-row bar is blanks whatever the style
    DrawBar(console, lines);
  }
  if (box.ShadowOn == 1) {
    DrawShadow(console, lines, box);
    box.ShadowOn = 0;
  }
  if (box.TitleOn == 1) {
    DrawTitle(console, lines, box, pieces);
    box.TitleOn = 0;
  }
}

}  // namespace dayscan
