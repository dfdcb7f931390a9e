#pragma once

// The rows of a bulletin as text for a terminal, a pipe or a file.

#include <string>

#include "view/bulletin_grid.h"

namespace dayscan {

/// A row's glyphs in UTF-8 (their ASCII stand-ins when `ascii`) and a line
/// end. With `colours`, each run of one colour pair is preceded by its
/// colour sequence and the row ends with the attributes reset, so that no
/// colour reaches past its cells.
std::string RowLine(const GridRow& row, bool colours, bool ascii = false);
/// The same appended to `line`, which keeps its memory from row to row.
void AppendRowLine(std::string& line, const GridRow& row, bool colours, bool ascii);

}  // namespace dayscan
