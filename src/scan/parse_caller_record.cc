#include "scan/parse_caller_record.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/files/files.h"
#include "platform/support/failure.h"
#include "platform/support/text_to_number.h"
#include "scan/activity_keywords.h"
#include "scan/exclusion_list.h"
#include "scan/scan_node_logs.h"
#include "screen/status_screen.h"
#include "state/records.h"

namespace dayscan {

namespace {

constexpr char kOneLinerMark[] = "\xFB";  // "√" in code page 437

// The speeds that have a counter of their own.
constexpr std::pair<std::string_view, float DayTotals::*> kSpeedClasses[] = {
    {"1200", &DayTotals::Calls1200},   {"2400", &DayTotals::Calls2400},
    {"4800", &DayTotals::Calls4800},   {"9600", &DayTotals::Calls9600},
    {"14400", &DayTotals::Calls14400}, {"19200", &DayTotals::Calls19200},
};

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::string_view Trim(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos)
    return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A record that cannot be cut into its fields ends the scan.
[[noreturn]] void RaiseMalformed(std::string_view why) {
  RaiseFailure(kIllegalFunctionCall, std::string(why));
}

// Cuts a line of the record; a failure to cut it names the log and the line.
template <typename Cut>
auto AtLogLine(RunState& run, Cut cut) {
  try {
    return cut();
  } catch (Failure& failure) {
    std::int64_t line = LineNumber(run.files, kInputChannel);
    failure.what = LogName(run.NodeCounter) + (line > 0 ? " line " + std::to_string(line) : "") +
                   ": " + failure.what;
    throw;
  }
}

// Five characters that begin `from_end` characters before the end of the
// line (at the line's start when it is shorter), trimmed.
std::string_view SpeedWindow(std::string_view header, std::size_t from_end) {
  if (header.size() > from_end)
    header.remove_prefix(header.size() - from_end);
  return Trim(header.substr(0, 5));
}

// The text after the bracket part of Rest: the "]" and the three characters
// after it ("] - ") are dropped.
std::string_view CutTail(std::string_view bracket_part) {
  std::size_t close = bracket_part.find(']');
  if (close == std::string_view::npos)
    RaiseMalformed("caller record without \"]\"");
  if (bracket_part.size() - close - 1 < 3)
    RaiseMalformed("caller record that ends at \"]\"");
  return bracket_part.substr(close + 4);
}

std::string_view CutCity(std::string_view tail) {
  std::size_t cut = std::min(tail.find(" at "), tail.find(" on "));
  if (cut == std::string_view::npos)
    RaiseMalformed("caller record without \" at \" or \" on \"");
  return tail.substr(0, cut);
}

// The @-codes in a city take no screen column, so the bulletin widens the
// City field by two for every "@"; the city is padded by as much.
void WidenCity(CallerEntry& caller) {
  auto codes = std::count(caller.City.begin(), caller.City.end(), '@');
  if (codes == 0)
    return;
  if (codes > std::numeric_limits<std::int16_t>::max() / 2)
    RaiseFailure(kOverflow, "caller record with a city of " + std::to_string(codes) + " \"@\"");
  caller.CityCodeWidth = static_cast<std::int16_t>(2 * codes);
  caller.City.append(static_cast<std::size_t>(caller.CityCodeWidth), ' ');
}

void CountSpeedClass(DayTotals& totals, std::string_view speed) {
  for (const auto& [text, counter] : kSpeedClasses) {
    if (speed == text)
      totals.*counter = totals.*counter + 1;
  }
}

// Applies the keywords of a line in their fixed order; one line may meet
// several. Each letter is set as a character: GCC 12 warns falsely
// (-Wrestrict) about a one-letter text assigned here in an optimised build.
void ApplyKeywordTests(RunState& run, unsigned keywords) {
  CallerEntry& caller = run.caller;
  if (keywords & kDoor)
    caller.DoorLetter = 'D';
  if (keywords & kOneLiner)
    caller.OneLinerMark = kOneLinerMark[0];
  if (keywords & kLeftIn)
    caller.MessagesLeft = caller.MessagesLeft + 1;
  if (keywords & kUploadedSmall)
    caller.Uploads = caller.Uploads + 1;
  if (keywords & kUploadedCapitals)
    caller.Uploads = caller.Uploads + 1;
  if (keywords & kDownloaded)
    caller.Downloads = caller.Downloads + 1;
  if (keywords & kCarrier)
    caller.CarrierLetter = 'C';
  if (keywords & kExceeded)
    caller.ForcedLetter = 'F';
  if (keywords & kUserAdded) {
    caller.NewUserLetter = 'N';
    run.totals.NewUsers = run.totals.NewUsers + 1;
  }
}

std::string LetterOrBlank(const std::string& letter) {
  return letter.empty() ? " " : letter;
}

std::string JoinFlagLetters(const CallerEntry& caller) {
  return LetterOrBlank(caller.OneLinerMark) + LetterOrBlank(caller.CarrierLetter) +
         LetterOrBlank(caller.DoorLetter) + LetterOrBlank(caller.ForcedLetter) +
         LetterOrBlank(caller.NewUserLetter);
}

void AddToDayTotals(DayTotals& totals, const CallerEntry& caller) {
  totals.MinutesUsed = totals.MinutesUsed + caller.MinutesOn;
  totals.Calls = totals.Calls + 1;
  totals.MessagesPosted = totals.MessagesPosted + caller.MessagesLeft;
  totals.UploadCount = totals.UploadCount + caller.Uploads;
  totals.DownloadCount = totals.DownloadCount + caller.Downloads;
}

// Cuts time, name, city and speed out of the header line and shows the name.
void CutHeaderLine(RunState& run, std::string_view header) {
  CallerEntry& caller = run.caller;
  caller.CallTime = header.substr(0, 5);
  std::string_view rest = header.substr(std::min<std::size_t>(6, header.size()));
  std::size_t bracket = rest.find('[');
  if (bracket == std::string_view::npos)
    RaiseMalformed("caller record without \"[\"");
  caller.CallerName = rest.substr(0, bracket);
  ShowCallerName(run.console, caller.CallerName);
  caller.City = CutCity(CutTail(rest.substr(bracket)));
  WidenCity(caller);
  caller.ConnectSpeed = ConnectSpeedOf(header);
}

}  // namespace

std::string ConnectSpeedOf(std::string_view header) {
  std::string speed(SpeedWindow(header, 26));
  if (speed == "t 300")
    speed = "300";
  if (Contains(speed, "on"))
    speed = SpeedWindow(header, 23);
  if (Contains(speed, "loc"))
    speed = "LOCAL";
  return speed;
}

std::string_view MinutesText(std::string_view closing_line) {
  std::size_t logged = closing_line.find("Logged:");
  if (logged == std::string_view::npos)
    RaiseMalformed("closing line without \"Logged:\"");
  std::string_view after = closing_line.substr(logged + 7);
  if (after.empty())
    RaiseMalformed("closing line that ends at \"Logged:\"");
  after.remove_prefix(1);  // the blank after the colon, whatever stands there
  std::size_t w = after.find('w');
  if (w == std::string_view::npos)
    RaiseMalformed("closing line without \"w\" after \"Logged:\"");
  return after.substr(0, w);
}

bool ParseCallerRecord(RunState& run, std::string_view header, const ListCaller& list_caller) {
  CallerEntry& caller = run.caller;
  const DayTotals before = run.totals;
  AtLogLine(run, [&] { CutHeaderLine(run, header); });
  // A local logon counts in no speed class, so it is left out here as well
  // as after the count; a caller on the exclusion list counts in none, as
  // if the record were not in the log.
  if (caller.ConnectSpeed == "LOCAL" && run.settings.IncludeLocal == "NO")
    return true;
  if (OnExclusionList(run, caller.CallerName)) {
    ++run.summary.callers_excluded;
    return true;
  }
  CountSpeedClass(run.totals, caller.ConnectSpeed);

  // The activity lines run up to the first line holding "Logged". A log
  // that ends first holds a caller still on line: the record counts for
  // nothing, as if the log had ended before it.
  std::string_view line;
  unsigned keywords = 0;
  do {
    if (AtEndOfFile(run.files, kInputChannel)) {
      run.totals = before;
      return false;
    }
    line = ReadLine(run.files, kInputChannel);
    keywords = KeywordsIn(line);
    ApplyKeywordTests(run, keywords);
  } while (!(keywords & kLogged));

  caller.MinutesOn = AtLogLine(run, [&] { return TextToNumber(MinutesText(line)); });
  caller.FlagLetters = JoinFlagLetters(caller);
  AddToDayTotals(run.totals, caller);
  list_caller(run);
  return true;
}

}  // namespace dayscan
