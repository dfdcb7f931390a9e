#include "view/bulletin_grid.h"

#include <cstdint>

#include "platform/cp437.h"

namespace dayscan {

namespace {

constexpr std::string_view kPauseCode = "@PAUSE@";
constexpr char kEndOfText = '\x1a';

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

}  // namespace

BulletinGrid LayOutBulletin(std::string_view bulletin) {
  bulletin = bulletin.substr(0, bulletin.find(kEndOfText));
  BulletinGrid grid;
  // The row the next cell goes to; a line end moves it on even when the row
  // holds no cell, so that an empty line is an empty row.
  std::size_t row = 0;
  std::uint8_t fore = 7;
  std::uint8_t back = 0;
  auto current = [&]() -> GridRow& {
    if (grid.rows.size() <= row)
      grid.rows.resize(row + 1);
    return grid.rows[row];
  };
  std::size_t at = 0;
  while (at < bulletin.size()) {
    std::string_view rest = bulletin.substr(at);
    if (ReadColourCode(rest, &fore, &back)) {
      at += 4;
    } else if (rest.starts_with(kPauseCode)) {
      grid.pauses.push_back(row);
      at += kPauseCode.size();
    } else if (rest.starts_with("\r\n") || rest[0] == '\n') {
      current();
      ++row;
      at += rest[0] == '\r' ? 2 : 1;
    } else {
      // A full row goes on in the next only when another cell comes, so a
      // line of exactly 80 columns takes one row, as on the board's screen.
      if (current().size() == kColumns)
        ++row;
      current().push_back(Cell{static_cast<std::uint8_t>(rest[0]), fore, back});
      ++at;
    }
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
