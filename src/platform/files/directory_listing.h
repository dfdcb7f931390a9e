#pragma once

// The names in a directory, for the lookup of a name regardless of letter
// case, listed once for many lookups.

#include <string>

namespace dayscan {

/// Sets `found` to the entry of `directory` ("" for the current one) that
/// equals `name` regardless of letter case, the first one listed where
/// several do; false when none does or the directory cannot be listed.
/// A directory is listed again only once it has changed, so the logs of a
/// thousand nodes that are not there cost one listing.
bool FindInListing(const std::string& directory, const std::string& name, std::string* found);

}  // namespace dayscan
