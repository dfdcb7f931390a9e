#pragma once

// A run state for the bulletin tests, its bulletin written to a file in the
// current directory.

#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/system/date.h"
#include "state/records.h"
#include "state/run_state.h"

namespace dayscan {

inline constexpr char kTestBulletin[] = "TODAY.BBS";
inline constexpr char kTestRipBulletin[] = "TODAY.RIP";
inline constexpr char kCrLf[] = "\r\n";

struct BulletinRun {
  BulletinRun();

  Console console;
  RunState run;
};

/// Colour code n is "<n>", so that every code shows where it stands.
ColourCodeTable MarkedColourCodes();
/// Opens the bulletin on its channel, as the heading does.
void OpenBulletin(RunState& run);
/// Writes `text` as the run's new text bulletin, to its end: written and
/// closed, not yet put in place.
void WriteTextBulletin(RunState& run, std::string_view text);
/// Closes every file and returns the bulletin's bytes.
std::string ClosedBulletin(RunState& run);
/// Lines `prefix`1 to `prefix``count`, each ending in `line_end`.
std::string Numbered(const char* prefix, int count, const char* line_end = kCrLf);
/// `count` rule characters.
std::string Rule(int count);

}  // namespace dayscan
