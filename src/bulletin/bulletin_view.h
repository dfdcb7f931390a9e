#pragma once

// Shows a bulletin as a caller of the board sees it: the viewer that ships
// beside the program.

#include <string>
#include <string_view>
#include <vector>

namespace dayscan {

/// The terminal text of a bulletin, cut at each "@PAUSE@": WILDCAT! colour
/// codes "@XY@" (X the background, Y the foreground, hexadecimal digits)
/// become terminal colours, code page 437 bytes their glyphs, CR LF a line
/// end. Other @-codes stand as they are.
std::vector<std::string> RenderBulletin(std::string_view bulletin);

/// The viewer's entry: shows the file named by its one argument, waiting
/// for a key at each pause when input is a terminal.
int ViewBulletinFile(int argc, const char* const* argv);

}  // namespace dayscan
