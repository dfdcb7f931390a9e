/*
 * Flattens a laid-out grid into character and attribute byte pairs, padding short rows to 80
 * columns.
 */
#include "view/bulletin_picture.h"

#include "platform/console/console.h"
#include "view/bulletin_grid.h"

namespace dayscan {

std::string TextModeCells(const BulletinGrid& grid) {
  std::string cells;
  cells.reserve(grid.rows.size() * kColumns * 2);
  for (const GridRow& row : grid.rows) {
    for (int c = 0; c < kColumns; ++c) {
      Cell cell = c < static_cast<int>(row.size()) ? row[c] : Cell{};
      cells += static_cast<char>(cell.ch);
      // Fore 14 on back 1 gives 0x1E; the mask keeps bit 7 clear.
      cells += static_cast<char>((cell.back & 7) << 4 | (cell.fore & 15));
    }
  }
  return cells;
}

}  // namespace dayscan
