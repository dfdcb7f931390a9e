#include "view/bulletin_grid.h"

#include <algorithm>

#include "platform/support/cp437.h"

namespace dayscan {

namespace {

constexpr std::string_view kPauseCode = "@PAUSE@";
constexpr char kEndOfText = '\x1a';
static_assert(kPauseCode.size() == kLongestCode);

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

// The colours of a code "@XY@" at the start of `text`, or false. The board
// has no blinking text, so the background's high bit is dropped.
bool ReadColourCode(std::string_view text, std::uint8_t* fore, std::uint8_t* back) {
  if (text.size() < 4 || text[0] != '@' || text[3] != '@')
    return false;
  int high = HexDigit(text[1]);
  int low = HexDigit(text[2]);
  if (high < 0 || low < 0)
    return false;
  *back = static_cast<std::uint8_t>(high & 7);
  *fore = static_cast<std::uint8_t>(low);
  return true;
}

// True when `rest`, the end of a piece, may yet become a code or a CR LF
// once the next piece follows it.
bool MayBecomeCode(std::string_view rest) {
  if (rest.size() >= kLongestCode)
    return false;
  if (rest == "\r")
    return true;
  if (rest[0] != '@')
    return false;
  if (kPauseCode.starts_with(rest))
    return true;
  if (rest.size() >= 4)
    return false;
  for (std::size_t i = 1; i < rest.size(); ++i) {
    if (HexDigit(rest[i]) < 0)
      return false;
  }
  return true;
}

void EndRow(BulletinLayout& layout, const LayoutOut& out) {
  out.row(layout.row);
  layout.row.clear();
}

}  // namespace

std::size_t LayOutText(BulletinLayout& layout, std::string_view text, bool at_end,
                       const LayoutOut& out) {
  if (layout.ended)
    return text.size();
  const std::size_t given = text.size();
  std::size_t end_of_text = text.find(kEndOfText);
  if (end_of_text != std::string_view::npos) {
    text = text.substr(0, end_of_text);
    at_end = true;
  }
  std::size_t at = 0;
  while (at < text.size()) {
    std::string_view rest = text.substr(at);
    if (!at_end && MayBecomeCode(rest))
      return at;
    if (ReadColourCode(rest, &layout.fore, &layout.back)) {
      at += 4;
    } else if (rest.starts_with(kPauseCode)) {
      out.pause();
      at += kPauseCode.size();
    } else if (rest.starts_with("\r\n") || rest[0] == '\n') {
      // A line end ends its row even when the row holds no cell, so that
      // an empty line is an empty row.
      EndRow(layout, out);
      at += rest[0] == '\r' ? 2 : 1;
    } else {
      // A full row goes on in the next only when another cell comes, so a
      // line of exactly 80 columns takes one row, as on the board's screen.
      if (layout.row.size() == kColumns)
        EndRow(layout, out);
      // This byte, and those after it that can begin neither a code nor a
      // line end, are cells of the row, as far as it has room.
      std::size_t cells = 1;
      std::size_t room = std::min<std::size_t>(kColumns - layout.row.size(), rest.size());
      while (cells < room && rest[cells] != '@' && rest[cells] != '\r' && rest[cells] != '\n')
        ++cells;
      for (char c : rest.substr(0, cells))
        layout.row.push_back(Cell{static_cast<std::uint8_t>(c), layout.fore, layout.back});
      at += cells;
    }
  }
  if (at_end) {
    if (!layout.row.empty())
      EndRow(layout, out);
    layout.ended = true;
  }
  return given;
}

BulletinGrid LayOutBulletin(std::string_view bulletin, std::size_t piece) {
  BulletinGrid grid;
  LayoutOut out{[&](const GridRow& row) { grid.rows.push_back(row); },
                [&] { grid.pauses.push_back(grid.rows.size()); }};
  BulletinLayout layout;
  // What a piece leaves unused goes in front of the next.
  std::string kept;
  for (std::size_t at = 0; !layout.ended; at += std::min(piece, bulletin.size() - at)) {
    std::string_view next = bulletin.substr(at, piece);
    kept += next;
    kept.erase(0, LayOutText(layout, kept, next.empty(), out));
  }
  return grid;
}

std::string RowGlyphs(const GridRow& row) {
  std::string text;
  for (const Cell& cell : row)
    AppendGlyph(text, cell.ch);
  return text;
}

}  // namespace dayscan
