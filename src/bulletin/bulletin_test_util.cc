/*
 * Sets up a run with fixed date, paths and marked colour codes, and carries its bulletin from
 * opening to reading back. Tests change the state between construction and the writing calls.
 */
#include "bulletin/bulletin_test_util.h"

#include <string_view>

#include "bulletin/box_characters.h"
#include "bulletin/bulletin_heading.h"
#include "platform/files/files.h"
#include "state/records.h"
#include "testing/test_util.h"

namespace dayscan {

BulletinRun::BulletinRun() : run(console, Date{6, 14, 1994}, "TODAY") {
  run.colour_codes = MarkedColourCodes();
  run.OutputBase = "TODAY";
  run.BulletinPath = kTestBulletin;
  run.RipPath = kTestRipBulletin;
  run.settings.ShowTotals = "YES";
}

ColourCodeTable MarkedColourCodes() {
  ColourCodeTable codes;
  for (int n = 1; n <= 18; ++n)
    codes.entries[n - 1] = "<" + std::to_string(n) + ">";
  return codes;
}

void OpenBulletin(RunState& run) {
  OpenForReplacing(run.files, kBulletinChannel, run.BulletinPath);
}

void WriteTextBulletin(RunState& run, std::string_view text) {
  OpenBulletin(run);
  Write(run.files, kBulletinChannel, text, false);
  CloseChannel(run.files, kBulletinChannel);
}

std::string ClosedBulletin(RunState& run) {
  CloseAll(run.files);
  // The new text is not under BulletinPath until it is put in place, so this comes after closing
  // and before reading.
  if (!run.files.written.empty())
    PutInPlace(run.files, run.BulletinPath);
  return ReadFile(run.BulletinPath);
}

std::string Rule(int count) {
  return std::string(count, kLineChar);
}

std::string Numbered(const char* prefix, int count, const char* line_end) {
  std::string lines;
  for (int n = 1; n <= count; ++n)
    lines += prefix + std::to_string(n) + line_end;
  return lines;
}

}  // namespace dayscan
