/*
 * Turns one grid row into a line of text, with or without colour sequences; the row is appended to
 * the caller's string, and RowLine only supplies a fresh one.
 */
#include "view/bulletin_text.h"

#include <cstddef>

#include "platform/console/console.h"
#include "platform/console/terminal_render.h"
#include "view/glyph_table.h"

namespace dayscan {

namespace {

constexpr char kResetAttributes[] = "\x1b[0m";

}  // namespace

std::string RowLine(const GridRow& row, bool colours, bool ascii) {
  std::string line;
  AppendRowLine(line, row, colours, ascii);
  return line;
}

void AppendRowLine(std::string& line, const GridRow& row, bool colours, bool ascii) {
  const GlyphTable& glyphs = Glyphs(ascii);
  if (!colours) {
    AppendGlyphs(line, row.data(), row.size(), glyphs);
    line += '\n';
    return;
  }
  // Each run of one colour pair after its colour sequence.
  for (std::size_t run = 0; run < row.size();) {
    const Cell& first = row[run];
    // Starting one past `run` makes each pass take at least one cell; pairs A A B give runs [0, 2)
    // and [2, 3).
    std::size_t end = run + 1;
    while (end < row.size() && row[end].fore == first.fore && row[end].back == first.back)
      ++end;
    line += ColourSequence(first.fore, first.back);
    AppendGlyphs(line, &first, end - run, glyphs);
    run = end;
  }
  if (!row.empty())
    line += kResetAttributes;
  line += '\n';
}

}  // namespace dayscan
