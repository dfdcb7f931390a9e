#pragma once

// Whole files for the viewer, with the system's own words for what went
// wrong. One implementation per system (whole_file_posix.cc,
// whole_file_win32.cc).

#include <string>
#include <string_view>

namespace dayscan {

/// Reads the whole named file ("-": standard input) into `content`. On
/// failure returns false with the system's reason in `reason`.
bool ReadWholeFile(const std::string& name, std::string& content, std::string& reason);

/// Puts `content` in place of the named file in one step: readers find the
/// old file or the new one, never a part. On failure returns false with the
/// system's reason, and the file is as it was.
bool ReplaceWholeFile(const std::string& name, std::string_view content, std::string& reason);

}  // namespace dayscan
