#pragma once

// A board in memory for the fuzz targets: each input is run as a whole run
// of the program on a fresh board, and what the run leaves is checked.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "testing/sys_file_memory.h"

namespace dayscan {

/// Colour codes that make every code visible: entry n is "<n>", so that a
/// caller line is told by its first code.
inline constexpr char kNumberedColourCodes[] =
    "<1>\r\n<2>\r\n<3>\r\n<4>\r\n<5>\r\n<6>\r\n<7>\r\n<8>\r\n<9>\r\n<10>\r\n<11>\r\n<12>\r\n"
    "<13>\r\n<14>\r\n<15>\r\n<16>\r\n<17>\r\n<18>\r\n";

/// What a run is given besides the board, and what it may do.
struct BoardRun {
  std::string tail = "today";
  /// The outputs as the board names them; nothing else may be made or
  /// changed, and only empty files deleted.
  std::string bulletin = "TODAY.BBS";
  std::string rip = "TODAY.RIP";
  /// The exit statuses this tail allows.
  std::set<int> statuses = {0, 1};
  /// Whether a complete run (status 0) writes the bulletin: not for help.
  bool writes = true;
};

/// What a run left that the targets look at further.
struct RunOutcome {
  int status = 0;
  std::string bulletin;           // as left, or empty when there is none
  bool bulletin_written = false;  // made, or changed
};

/// Runs the program on `board` with the date fixed to 14 June 1994, and
/// checks what every end of a run must give: a status the tail allows; no
/// handle left open and no new file left; no file but the outputs made or
/// changed, none deleted; only a whole bulletin in place of the old one, and
/// a RIP bulletin only beside it; a bulletin of whole CR LF lines
/// that begins with the header file's lines; a RIP bulletin that is the
/// template's lines 1 to 6, the bulletin, then its lines from 8 on; and
/// after status 0 the bulletin, and the RIP bulletin when there is a
/// template of eight lines.
RunOutcome RunCheckedBoard(MemoryFileSystem& board, const BoardRun& run = {});

/// For a board with kNumberedColourCodes: a bulletin left by status 0 is
/// finished, and the Calls of a finished one's totals box counts its caller
/// lines (those after the `header_lines` that begin with code 3).
void CheckNumberedBulletin(const RunOutcome& outcome, std::size_t header_lines);

/// False when the settings' node count would make a run scan many nodes
/// that have no log; such an input is left out.
bool NodeCountEndsSoon(std::string_view settings, float most);

/// Aborts, so that the fuzzer records the input, when `holds` is false.
void Check(bool holds, const char* what);

/// The lines of a DOS text file as the program reads them: up to a byte 26,
/// without their line ends; a last line without one is taken whole.
std::vector<std::string_view> DosLineViews(std::string_view text);

/// A text file as the program reads it: a UTF-8 byte-order mark at its very
/// start is passed over.
std::string_view WithoutByteOrderMark(std::string_view text);

/// True when every line of `bulletin` ends in CR LF.
bool EveryLineEndsInCrLf(std::string_view bulletin);

/// The input cut at every pair of NUL bytes.
std::vector<std::string> SplitInput(const std::uint8_t* data, std::size_t size);

}  // namespace dayscan
