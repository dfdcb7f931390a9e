#pragma once

// The names in a directory, for the lookup of a name regardless of letter
// case.

#include <memory>
#include <string>

namespace dayscan {

/// The directories that one run's letter-case lookup has listed, so that a
/// directory is listed once for many lookups: each Files has its own,
/// through its operations, and no run sees another's. A listing keeps only
/// the names the run may still ask for (see directory_listing_posix.cc).
class DirectoryListings;
/// A run's listings, empty; null where letter case does not matter.
std::shared_ptr<DirectoryListings> MakeDirectoryListings();

/// Sets `found` to the entry of `directory` ("" for the current one) that
/// equals `name` regardless of letter case, the first one listed where
/// several do; false when none does or the directory cannot be listed.
/// With `listings` the directory is taken as the run first listed it, so
/// that the logs of a thousand nodes that are not there cost one listing;
/// without, it is listed for this lookup alone and seen as it is now.
bool FindInListing(const std::string& directory, const std::string& name, std::string* found,
                   DirectoryListings* listings = nullptr);

}  // namespace dayscan
