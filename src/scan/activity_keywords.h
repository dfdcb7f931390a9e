#pragma once

// The keywords of a caller record's activity lines, each of which sets a
// flag letter or a count of the caller's.

#include <string_view>

namespace dayscan {

/// The keywords an activity line may hold, each a bit of what KeywordsIn
/// finds.
enum Keyword : unsigned {
  kDoor = 1 << 0,
  kOneLiner = 1 << 1,
  kLeftIn = 1 << 2,
  kUploadedSmall = 1 << 3,
  kUploadedCapitals = 1 << 4,
  kDownloaded = 1 << 5,
  kCarrier = 1 << 6,
  kExceeded = 1 << 7,
  kUserAdded = 1 << 8,
  kLogged = 1 << 9,
};

/// The keywords that stand anywhere in `line`, as bits: the same as asking
/// for each keyword in turn whether the line holds it.
unsigned KeywordsIn(std::string_view line);

}  // namespace dayscan
