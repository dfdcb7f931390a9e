#pragma once

// A small board in a private directory for the fuzz targets: each input is
// run as a whole run of the program, and what the run leaves is checked.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace dayscan {

/// Makes a fresh private directory the current one, once per process, and
/// empties it before each input.
void EnterFuzzBoard();

void WriteBoardFile(const std::string& path, std::string_view content);
std::string ReadBoardFile(const std::string& path);
/// Every file below the current directory, as relative paths.
std::set<std::string> BoardFiles();

/// Runs the program on the board with the date fixed to 14 June 1994;
/// returns its exit status.
int RunOnBoard();

/// Sets up the board's colour codes, settings and node 1's log, runs the
/// program, and checks what every end of a run must give: status 0, or 1
/// for a bulletin left short or unfinished, and a bulletin of whole CR LF
/// lines. Returns the status and the bulletin.
int RunCheckedBoard(std::string_view colour_codes, std::string_view settings,
                    std::string_view log, std::string* bulletin);

/// Aborts, so that the fuzzer records the input, when `holds` is false.
void Check(bool holds, const char* what);

/// True when every line of `bulletin` ends in CR LF.
bool EveryLineEndsInCrLf(std::string_view bulletin);

}  // namespace dayscan
