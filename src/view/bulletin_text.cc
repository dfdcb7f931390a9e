#include "view/bulletin_text.h"

#include "platform/console/console.h"
#include "platform/console/terminal_render.h"
#include "platform/support/cp437.h"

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
  const Cell* previous = nullptr;
  for (const Cell& cell : row) {
    if (colours && (!previous || cell.fore != previous->fore || cell.back != previous->back))
      line += ColourSequence(cell.fore, cell.back);
    AppendGlyph(line, cell.ch, ascii);
    previous = &cell;
  }
  if (colours && !row.empty())
    line += kResetAttributes;
  line += '\n';
}

}  // namespace dayscan
