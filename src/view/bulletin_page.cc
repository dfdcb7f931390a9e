#include "view/bulletin_page.h"

#include <cstddef>

#include "platform/support/cp437.h"

namespace dayscan {

namespace {

// The sixteen colours of the PC text screen, by colour number.
constexpr const char* kPalette[16] = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
};

// Each run of cells is a box of exactly one row's height, so that coloured
// backgrounds meet without gaps whatever the font's own line height.
constexpr char kStyleStart[] =
    "html,body{margin:0;background:#000}\n"
    "body{padding:8px}\n"
    "pre{margin:0;width:80ch;color:#aaa;background:#000;"
    "font:16px/19px \"DejaVu Sans Mono\",\"Cascadia Mono\",Consolas,\"Liberation Mono\","
    "\"Noto Sans Mono\",Menlo,monospace}\n"
    "pre span{display:inline-block;height:19px;vertical-align:top}\n";

void AppendEscaped(std::string& out, std::string_view utf8) {
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
}

void AppendNumber(std::string& out, int number) {
  if (number >= 10)
    out += static_cast<char>('0' + number / 10);
  out += static_cast<char>('0' + number % 10);
}

std::string StyleSheet() {
  std::string style = kStyleStart;
  for (int n = 0; n < 16; ++n)
    style += ".f" + std::to_string(n) + "{color:" + kPalette[n] + "}\n";
  for (int n = 0; n < 8; ++n)
    style += ".b" + std::to_string(n) + "{background:" + kPalette[n] + "}\n";
  return style;
}

}  // namespace

std::string PageStart(std::string_view title) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width\">\n<title>";
  AppendEscaped(page, title);
  // The parser drops one line end right after <pre>: this one, so that a
  // bulletin's leading empty row is kept.
  page += "</title>\n<style>\n" + StyleSheet() + "</style>\n</head>\n<body>\n<pre>\n";
  return page;
}

// Without a string of its own for a run or a tag, so that a page is written
// without taking memory row by row.
void AppendPageRow(std::string& out, const GridRow& row) {
  for (std::size_t at = 0; at < row.size();) {
    out += "<span class=\"f";
    AppendNumber(out, row[at].fore);
    out += " b";
    AppendNumber(out, row[at].back);
    out += "\">";
    std::size_t end = at;
    for (; end < row.size() && row[end].fore == row[at].fore && row[end].back == row[at].back;
         ++end) {
      // The characters to escape are ASCII, their own glyphs.
      char c = static_cast<char>(row[end].ch);
      if (c == '&' || c == '<' || c == '>' || c == '"')
        AppendEscaped(out, std::string_view(&c, 1));
      else
        AppendGlyph(out, row[end].ch);
    }
    out += "</span>";
    at = end;
  }
  out += '\n';
}

std::string_view PageEnd() {
  return "</pre>\n</body>\n</html>\n";
}

std::string BulletinPage(const BulletinGrid& grid, std::string_view title) {
  std::string page = PageStart(title);
  for (const GridRow& row : grid.rows)
    AppendPageRow(page, row);
  page += PageEnd();
  return page;
}

}  // namespace dayscan
