#pragma once

#include <string>
#include <string_view>

#include "platform/console/console.h"

namespace dayscan {

/// The status words, each as wide as the status field.
inline constexpr char kStatusOpening[] = "Opening WILDCAT Logs ";
inline constexpr char kStatusReading[] = "Reading WILDCAT Logs ";
inline constexpr char kStatusWriting[] = "Writing Output Files ";
inline constexpr char kStatusDone[] = "That's All Folks!!!! ";
/// Shown while the run waits for a file that another run or program holds.
inline constexpr char kStatusWaiting[] = "Waiting: File In Use ";

/// Clears the screen and draws the title bar, the main box and the three
/// small boxes.
void DrawStatusScreen(Console& console);
/// Writes one of the four status words at the status field.
void ShowStatus(Console& console, std::string_view status);
/// The status word the status field shows now.
std::string StatusShown(const Console& console);
void ShowLogName(Console& console, std::string_view log_name);
/// Shows the first 20 characters of the name, padded with blanks to 20.
void ShowCallerName(Console& console, std::string_view caller_name);
/// Shows the last status word, pauses, and leaves the cursor at row 12,
/// column 1 in light grey on black.
void LeaveStatusScreen(Console& console);

}  // namespace dayscan
