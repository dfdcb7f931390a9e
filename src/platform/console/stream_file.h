#pragma once

// Files read a piece at a time and standard output written as it comes,
// for the viewer, with the system's own words for what went wrong. One
// implementation per system (stream_file_posix.cc, stream_file_win32.cc).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dayscan {

struct InputFile {
  std::intptr_t handle = -1;
  bool owned = false;  // opened here, and closed by CloseInputFile
};

/// Opens the named file ("-": standard input) for reading from its start.
/// A directory and a device other than a terminal are refused: neither is
/// a bulletin, and a device such as /dev/zero never ends. On failure returns
/// false with the reason in `reason`.
bool OpenInputFile(const std::string& name, InputFile& file, std::string& reason);

/// Reads up to `size` bytes into `data`; `got` is 0 at the end. On failure
/// returns false with the system's reason.
bool ReadInputFile(InputFile& file, char* data, std::size_t size, std::size_t& got,
                   std::string& reason);

void CloseInputFile(InputFile& file);

/// Writes all of `text` to standard output, as WriteToTerminal does on a
/// terminal; false with the system's reason when not all of it could be
/// written (a full disk, a closed pipe).
bool WriteStandardOutput(std::string_view text, std::string& reason);

/// From now on a closed pipe on standard output fails the write that meets
/// it, to be reported, instead of ending the process by a signal.
void ReportClosedOutput();

}  // namespace dayscan
