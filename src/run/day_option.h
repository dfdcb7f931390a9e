#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/system/date.h"

namespace dayscan {

/// What the command tail asks of the run's day: the system's date, the day
/// before it (`--yesterday`), or a day it names (`--date DATE`).
struct DayOption {
  /// The tail after the option and its date, as typed; the whole tail when
  /// it begins with neither option.
  std::string rest;
  bool yesterday = false;
  /// The day that `--date` names.
  std::optional<Date> date;
  /// Why the option cannot be followed, in a few words that begin with it
  /// as typed; empty when it can.
  std::string refused;
};

/// Reads a leading `--yesterday` or `--date DATE` (letter case aside) off
/// the command tail as typed, leading blanks removed.
DayOption ReadDayOption(const std::string& typed_tail);

/// The run's date: the day the option asks for, from `today` when it asks
/// for the day before; today's when it asks for none or is refused.
Date RunDate(const DayOption& option, const std::function<Date()>& today);

}  // namespace dayscan
