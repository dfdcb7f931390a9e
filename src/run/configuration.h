#pragma once

#include "run/run_state.h"

namespace dayscan {

inline constexpr char kColourCodeFile[] = "Dayscan.Dat";
inline constexpr char kSettingsFile[] = "DAYSCAN.CFG";

/// Reads the colour-code file and the settings file, then makes `LogPath`
/// end in a backslash.
void ReadConfiguration(RunState& run);
/// Sets `OutputBase`, `BulletinPath` and `RipPath` from the command tail.
void DeriveOutputNames(RunState& run);
/// Sets the twelve day counters to 0.
void ResetDayCounters(RunState& run);
/// The `NodeCount` line read as a number, anew at each call.
float NodeCountValue(const RunState& run);
/// The screen for a missing argument; ends the run.
[[noreturn]] void SyntaxScreen(RunState& run);

}  // namespace dayscan
