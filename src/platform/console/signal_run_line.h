#pragma once

// The run line that a run ended by a signal writes to plain output, so that
// a log of many runs shows that one was cut short, by what, and what it
// left. A signal handler cannot build text, so it is kept ready here.

#include <cstddef>
#include <string_view>

namespace dayscan {

/// From now on a signal that ends the process writes `start`, "ended by"
/// and the signal's name, the exit status it gives, and `end`, as one line.
void SetSignalRunLine(std::string_view start, std::string_view end);
/// Changes what the line says last, as the run goes on.
void SetSignalRunLineEnd(std::string_view end);
/// No line from now on: the run has written its own.
void ClearSignalRunLine();

/// The line for `signal_name` and `status`, with its line end, into `out`
/// (cut short to `size`); its length, 0 when none is set. Safe in a signal
/// handler.
std::size_t SignalRunLine(const char* signal_name, int status, char* out, std::size_t size);

}  // namespace dayscan
