#pragma once

// A bulletin as a web page, for the board's web site.

#include <string>
#include <string_view>

#include "view/bulletin_grid.h"

namespace dayscan {

/// One self-contained HTML5 page (UTF-8, no scripts, no outside resources)
/// that shows the grid as the terminal does: 80 columns of cells on black,
/// each run of one colour pair one element, in the sixteen colours of the
/// PC text screen. Text from the bulletin and the title are escaped, so a
/// bulletin can never add markup.
std::string BulletinPage(const BulletinGrid& grid, std::string_view title);

/// The page in three parts, so that it can be written as the bulletin is
/// read: everything before the first row, each row, everything after.
std::string PageStart(std::string_view title);
void AppendPageRow(std::string& out, const GridRow& row);
std::string_view PageEnd();

}  // namespace dayscan
