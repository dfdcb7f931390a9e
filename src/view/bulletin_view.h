#pragma once

// bbsview: shows bulletins as a caller of the board sees them, at a
// terminal, in a pipe or a file, as a web page or as a picture.

namespace dayscan {

/// The viewer's entry: takes the command line, returns the exit status.
int ViewBulletins(int argc, const char* const* argv);

}  // namespace dayscan
