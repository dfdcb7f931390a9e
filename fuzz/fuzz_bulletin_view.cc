// The viewer on a fuzzed bulletin: however its bytes run, every row is at
// most 80 cells, the terminal text holds no escape but the colour
// sequences, the plain text none at all, and the web page no markup but
// its own: every "<" is one of the page's tags. Laid out in pieces, as the
// viewer reads it, the bulletin gives the same rows and pauses as whole.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "view/bulletin_grid.h"
#include "view/bulletin_page.h"
#include "view/bulletin_picture.h"
#include "view/bulletin_text.h"

namespace dayscan {
namespace {

void Check(bool holds) {
  if (!holds)
    std::abort();
}

// Each escape is the colour sequence "ESC [ 0 ; digits ; digits m" or the
// reset "ESC [ 0 m".
bool OnlyColourSequences(std::string_view text) {
  for (std::size_t at = text.find('\x1b'); at != std::string_view::npos;
       at = text.find('\x1b', at + 1)) {
    std::size_t end = text.find('m', at);
    if (end == std::string_view::npos)
      return false;
    std::string_view sequence = text.substr(at + 1, end - at - 1);
    if (!sequence.starts_with("[0") ||
        sequence.find_first_not_of("[0123456789;") != std::string_view::npos)
      return false;
  }
  return true;
}

bool OnlyOwnTags(std::string_view page) {
  static constexpr std::string_view kTags[] = {
      "<!DOCTYPE html>", "<html",    "</html>",         "<head>",   "</head>", "<meta ",
      "<title>",         "</title>", "<style>",         "</style>", "<body>",  "</body>",
      "<pre>",           "</pre>",   "<span class=\"f", "</span>"};
  for (std::size_t at = page.find('<'); at != std::string_view::npos; at = page.find('<', at + 1)) {
    bool known = false;
    for (std::string_view tag : kTags)
      known = known || page.substr(at).starts_with(tag);
    if (!known)
      return false;
  }
  return true;
}

}  // namespace
}  // namespace dayscan

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dayscan;
  std::string_view bulletin(reinterpret_cast<const char*>(data), size);
  BulletinGrid grid = LayOutBulletin(bulletin);
  std::size_t cells = 0;
  for (const GridRow& row : grid.rows) {
    Check(row.size() <= static_cast<std::size_t>(kColumns));
    cells += row.size();
    Check(OnlyColourSequences(RowLine(row, true)));
    Check(RowLine(row, false).find('\x1b') == std::string::npos);
  }
  Check(cells <= size);
  for (std::size_t pause : grid.pauses)
    Check(pause <= grid.rows.size());
  Check(TextModeCells(grid).size() == grid.rows.size() * kColumns * 2);
  Check(OnlyOwnTags(BulletinPage(grid, "<title & name>")));
  // The piece size from the first byte, so that the fuzzer chooses it too.
  std::size_t piece = size == 0 ? 1 : 1 + data[0] % 16;
  BulletinGrid pieces = LayOutBulletin(bulletin, piece);
  Check(pieces.rows == grid.rows && pieces.pauses == grid.pauses);
  return 0;
}
