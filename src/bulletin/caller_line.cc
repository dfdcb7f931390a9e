#include "bulletin/caller_line.h"

#include <algorithm>
#include <charconv>
#include <cstddef>

#include "bulletin/bulletin_heading.h"
#include "bulletin/format_using.h"
#include "platform/support/joined.h"
#include "state/records.h"
#include "state/run_state.h"

namespace dayscan {

std::string CallerLineTemplate(const ColourCodeTable& codes, std::int16_t city_code_width) {
  // A width below 0 cannot come from a city; it must not shrink the field.
  int widening = std::max<int>(city_code_width, 0);
  const std::string name_blanks(15, ' ');
  const std::string city_blanks(static_cast<std::size_t>(19 + widening), ' ');
  return Joined({codes[3],  "\\ \\ ",   codes[4],    "\\",    name_blanks, "\\ ",
                 codes[5],  "\\",       city_blanks, "\\ ",   codes[6],    "\\   \\ ",
                 codes[7],  "\\   \\ ", codes[8],    "###  ", codes[9],    "###  ### ### ",
                 codes[10], "\\   \\"});
}

std::string NodeNumber(float node_counter) {
  char digits[32];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, node_counter);
  return std::string(digits, error == std::errc() ? end : digits);
}

void WriteCallerLine(RunState& run) {
  const CallerEntry& caller = run.caller;
  const std::string node_number = NodeNumber(run.NodeCounter);
  // The template of the last caller's line serves the next, whose city
  // most often holds as many @-codes: it is made again only where it
  // differs.
  if (run.caller_line.empty() || run.caller_line_width != caller.CityCodeWidth) {
    run.caller_line = CallerLineTemplate(run.colour_codes, caller.CityCodeWidth);
    run.caller_line_width = caller.CityCodeWidth;
  }
  // The board shows the bulletin to every caller: what one caller put in
  // the log must not act on the others' terminals.
  FormatUsing(
      run.files, kBulletinChannel, run.caller_line,
      {node_number, caller.CallerName, caller.City, caller.CallTime, caller.ConnectSpeed,
       caller.MinutesOn, caller.MessagesLeft, caller.Uploads, caller.Downloads, caller.FlagLetters},
      TextShown::kSafely);
}

}  // namespace dayscan
