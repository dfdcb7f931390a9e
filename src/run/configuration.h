#pragma once

#include <string>
#include <string_view>

#include "state/run_state.h"

namespace dayscan {

inline constexpr char kColourCodeFile[] = "Dayscan.Dat";
inline constexpr char kSettingsFile[] = "DAYSCAN.CFG";

/// Reads the colour-code file and the settings file, makes `LogPath` end in
/// a backslash, and reads the exclusion list when there is one.
void ReadConfiguration(RunState& run);
/// Sets `OutputBase`, `BulletinPath` and `RipPath` from the command tail.
void DeriveOutputNames(RunState& run);
/// Sets the twelve day counters to 0.
void ResetDayCounters(RunState& run);
/// Why the output name cannot name a bulletin (a blank inside it, an option
/// the program does not have, no file name after the directory), in a few
/// words that begin with the name as typed; empty when it can.
std::string WhyNoBulletin(const std::string& output_base, const std::string& as_typed);
/// The screen that shows how the program is called; ends the run with
/// `status`. A cause, when given, is named below it.
[[noreturn]] void SyntaxScreen(RunState& run, int status, std::string_view cause = "");

}  // namespace dayscan
