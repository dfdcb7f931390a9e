/*
 * Takes a day option off the front of the command tail and settles the run's date from it.
 * ReadDayOption splits off one word, or two for --date, and leaves the remainder in `rest`;
 * RunDate calls `today` only when no date was named.
 */
#include "run/day_option.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/support/command_tail.h"

namespace dayscan {

namespace {

// The first word of `text` and what follows it, leading blanks removed.
std::pair<std::string, std::string> FirstWord(const std::string& text) {
  // Without a blank, find returns npos; min makes that the text's length, so the second substr
  // yields an empty string instead of throwing.
  std::size_t end = std::min(text.find(' '), text.size());
  return {text.substr(0, end), TrimLeadingBlanks(text.substr(end))};
}

}  // namespace

DayOption ReadDayOption(const std::string& typed_tail) {
  DayOption option;
  auto [word, after] = FirstWord(typed_tail);
  const std::string name = NormalCommandTail(word);
  if (name == "--YESTERDAY") {
    option.yesterday = true;
    option.rest = after;
  } else if (name == "--DATE") {
    auto [date_text, rest] = FirstWord(after);
    option.rest = rest;
    option.date = ReadDate(date_text);
    if (date_text.empty())
      option.refused = word + ": the date is missing (MM/DD/YY or YYYY-MM-DD)";
    else if (!option.date)
      option.refused = word + " " + date_text + ": no such day (MM/DD/YY or YYYY-MM-DD)";
  } else {
    option.rest = typed_tail;
  }
  return option;
}

Date RunDate(const DayOption& option, const std::function<Date()>& today) {
  if (option.date)
    return *option.date;
  if (option.yesterday)
    return DayBefore(today());
  return today();
}

}  // namespace dayscan
