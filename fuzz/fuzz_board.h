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

/// Aborts, so that the fuzzer records the input, when `holds` is false.
void Check(bool holds, const char* what);

/// True when every line of `bulletin` ends in CR LF.
bool EveryLineEndsInCrLf(std::string_view bulletin);

}  // namespace dayscan
