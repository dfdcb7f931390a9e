#include "bulletin/bulletin_end.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/box_characters.h"
#include "bulletin/bulletin_heading.h"
#include "bulletin/format_using.h"
#include "platform/files/files.h"
#include "platform/support/failure.h"
#include "platform/support/joined.h"
#include "platform/system/date.h"
#include "platform/system/version.h"
#include "state/records.h"

namespace dayscan {

namespace {

constexpr char kHoursPiece[] = "##h##m   ";
constexpr char kMinutesPiece[] = "   ##m   ";
constexpr char kNoTimePiece[] = "   n/a   ";

// A rule of `count` line characters, up to the longest the box draws.
std::string_view Line(int count) {
  static constexpr auto kRule = [] {
    std::array<char, 40> rule{};
    rule.fill(kLineChar);
    return rule;
  }();
  return std::string_view(kRule.data(), static_cast<std::size_t>(count));
}

std::string LegendLine(const ColourCodeTable& codes) {
  struct Entry {
    const char* letter;
    const char* explanation;
  };
  static constexpr Entry kEntries[] = {
      {"C", "Carrier Dropped  "},    {"D", "Doors  "}, {"N", "New User  "}, {"F", "Forced Off  "},
      {kCheckMark, "Left OneLiner"},
  };
  std::string line;
  for (const Entry& entry : kEntries)
    line += Joined({codes[11], entry.letter, " ", codes[12], "= ", codes[13], entry.explanation});
  return line;
}

// The first eight pieces that the time line and the two count lines share.
std::string ValueLineStart(const ColourCodeTable& codes) {
  return Joined({codes[14], kUprightLine, "    ", codes[16], "\\   \\ ", codes[17], "#######   ",
                 codes[16], "\\   \\ ", codes[17], "#######    ", codes[14], kUprightLine, "   ",
                 codes[16], "\\    \\", codes[17], " ########  "});
}

void WriteTimeLine(RunState& run) {
  const ColourCodeTable& codes = run.colour_codes;
  const DayTotals& totals = run.totals;
  const std::int16_t hours = run.UsedHours;
  const std::int16_t minutes = run.UsedMinutes;

  // Hours and minutes, minutes alone, or "n/a" for no time at all. A total
  // of whole hours shows its hours with 0 minutes rather than "n/a", and a
  // total below zero (a log that gave negative minutes) shows "n/a" rather
  // than leave the line out of the box.
  std::vector<FieldValue> values = {"1200:",  totals.Calls1200, "9600:",     totals.Calls9600,
                                    "Calls:", totals.Calls,     "Time Used:"};
  const char* piece = kNoTimePiece;
  if (hours > 0 && minutes >= 0) {
    piece = kHoursPiece;
    values.push_back(hours);
    values.push_back(minutes);
  } else if (hours == 0 && minutes > 0) {
    piece = kMinutesPiece;
    values.push_back(minutes);
  }
  FormatUsing(run.files, kBulletinChannel,
              Joined({ValueLineStart(codes), codes[16], "\\        \\", codes[17], piece, codes[14],
                      kUprightLine}),
              values);
}

void WriteCountLine(RunState& run, const char* left_label, float left_count,
                    const char* middle_label, float middle_count, const char* count_label,
                    float count, const char* last_label, float last_count) {
  const ColourCodeTable& codes = run.colour_codes;
  FormatUsing(run.files, kBulletinChannel,
              Joined({ValueLineStart(codes), codes[16], "\\        \\ ", codes[17], "#####   ",
                      codes[14], kUprightLine}),
              {left_label, left_count, middle_label, middle_count, count_label, count, last_label,
               last_count});
}

void WriteTotalsBox(RunState& run) {
  Files& files = run.files;
  const ColourCodeTable& codes = run.colour_codes;
  const DayTotals& totals = run.totals;
  const std::string& frame = codes[14];
  const std::string indent(19, ' ');
  const std::string margin(9, ' ');
  // The date is read anew: a run that passes midnight titles the box with
  // the day it ends on.
  const std::string date = MakeTodayStamp(run.run_date);

  Write(files, kBulletinChannel, Joined({frame, indent, kDownTopLeft, Line(37), kDownTopRight}),
        true);
  Write(files, kBulletinChannel,
        Joined({frame, indent, kUprightLine, margin, codes[15], "Totals For ", date, frame, margin,
                kUprightLine}),
        true);
  Write(files, kBulletinChannel,
        Joined({frame, kDownTopLeft, Line(18), kUpFromLine, Line(18), kDownFromLine, Line(18),
                kUpFromLine, Line(20), kDownTopRight}),
        true);
  WriteTimeLine(run);
  WriteCountLine(run, "2400:", totals.Calls2400, "14.4:", totals.Calls14400,
                 "Uplds:", totals.UploadCount, "Msgs Post:", totals.MessagesPosted);
  WriteCountLine(run, "4800:", totals.Calls4800, "19.2:", totals.Calls19200,
                 "Dnlds:", totals.DownloadCount, "New Users:", totals.NewUsers);
  Write(files, kBulletinChannel,
        Joined({frame, kUpBottomLeft, Line(37), kUpFromLine, Line(39), kUpBottomRight}), true);
}

}  // namespace

void SplitMinutes(RunState& run) {
  // A total with a fraction (a log may give minutes with one) is first
  // rounded to whole minutes, ties to even as the program rounds elsewhere,
  // so that the minutes shown lie between 0 and 59 and never read "60m".
  // The split is made by division: it gives what counting off hours one by
  // one gives for every whole total, without a loop that could spin.
  const double total = std::nearbyint(static_cast<double>(run.totals.MinutesUsed));
  const double hours = total > 59 ? std::floor(total / 60) : 0;
  const double minutes = total - hours * 60;
  if (!std::isfinite(total) || hours > std::numeric_limits<std::int16_t>::max() ||
      minutes < std::numeric_limits<std::int16_t>::min())
    RaiseFailure(kOverflow, "minutes used: " + std::to_string(run.totals.MinutesUsed));
  run.UsedHours = static_cast<std::int16_t>(hours);
  run.UsedMinutes = static_cast<std::int16_t>(minutes);
}

void WriteBulletinEnd(RunState& run) {
  Files& files = run.files;
  Write(files, kBulletinChannel, RuleLine(run), true);
  Write(files, kBulletinChannel, LegendLine(run.colour_codes), true);
  if (run.settings.ShowTotals != "NO")
    WriteTotalsBox(run);
  Write(files, kBulletinChannel,
        "@07@" + std::string(11, ' ') + "DAYSCAN v" + kVersion + " " + kNotice, true);
  Write(files, kBulletinChannel, "@PAUSE@", true);
}

}  // namespace dayscan
