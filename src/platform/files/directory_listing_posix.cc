#include "platform/files/directory_listing.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <cstddef>
#include <utility>

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

namespace dayscan {

namespace {

// A directory of more names than this is listed at each lookup instead, as
// the names would cost more memory than the program may take.
constexpr std::size_t kMostListedBytes = 1 << 20;

struct Listing {
  std::string directory;
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  std::vector<std::string> names;  // in letter-case-blind order, else as listed
};

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str()) < 0;
}

// The directory as it stands: a change of its entries changes its
// modification time, so a listing of the same time is still whole.
bool SameDirectory(const Listing& listing, const struct stat& info) {
  return listing.device == info.st_dev && listing.inode == info.st_ino &&
         listing.modified.tv_sec == info.st_mtim.tv_sec &&
         listing.modified.tv_nsec == info.st_mtim.tv_nsec;
}

// Whether a change of the directory from now on gives it another time: the
// system sets the time from a clock that moves in ticks of a few
// milliseconds, so a listing is kept only once its time is a while past.
bool Settled(const timespec& modified) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const long long since_ms = (static_cast<long long>(now.tv_sec) - modified.tv_sec) * 1000 +
                             (now.tv_nsec - modified.tv_nsec) / 1000000;
  return since_ms >= 50;
}

// Lists `path` into `listing`; false when it cannot be listed or holds too
// many names to keep.
bool List(const char* path, Listing& listing) {
  DIR* directory = opendir(path);
  if (!directory)
    return false;
  std::size_t bytes = 0;
  bool kept = true;
  while (dirent* entry = readdir(directory)) {
    listing.names.emplace_back(entry->d_name);
    bytes += sizeof(std::string) + listing.names.back().size() + 1;
    if (bytes > kMostListedBytes) {
      kept = false;
      break;
    }
  }
  closedir(directory);
  if (!kept) {
    listing.names = {};
    return false;
  }
  std::stable_sort(listing.names.begin(), listing.names.end(), LessIgnoringCase);
  return true;
}

// The entry of `names` that equals `name` regardless of case.
bool FindIn(const std::vector<std::string>& names, const std::string& name, std::string* found) {
  auto match = std::lower_bound(names.begin(), names.end(), name, LessIgnoringCase);
  if (match == names.end() || strcasecmp(match->c_str(), name.c_str()) != 0)
    return false;
  *found = *match;
  return true;
}

// The entry of `path` that equals `name` regardless of case, from a
// listing of its own.
bool FindByListing(const char* path, const std::string& name, std::string* found) {
  DIR* listing = opendir(path);
  if (!listing)
    return false;
  bool matched = false;
  while (dirent* entry = readdir(listing)) {
    if (strcasecmp(entry->d_name, name.c_str()) == 0) {
      *found = entry->d_name;
      matched = true;
      break;
    }
  }
  closedir(listing);
  return matched;
}

}  // namespace

bool FindInListing(const std::string& directory, const std::string& name, std::string* found) {
  // The last few directories looked in: the logs', the bulletin's, the
  // program's own files'.
  static std::mutex mutex;
  static std::array<Listing, 4> kept;
  static std::size_t next = 0;
  const char* path = directory.empty() ? "." : directory.c_str();
  struct stat info;
  if (stat(path, &info) != 0 || !S_ISDIR(info.st_mode))
    return false;
  std::lock_guard<std::mutex> lock(mutex);
  auto listing = std::find_if(kept.begin(), kept.end(), [&](const Listing& l) {
    return l.directory == directory && SameDirectory(l, info);
  });
  if (listing != kept.end())
    return FindIn(listing->names, name, found);
  Listing fresh{directory, info.st_dev, info.st_ino, info.st_mtim, {}};
  if (!List(path, fresh))
    return FindByListing(path, name, found);
  bool matched = FindIn(fresh.names, name, found);
  if (Settled(info.st_mtim)) {
    kept[next] = std::move(fresh);
    next = (next + 1) % kept.size();
  }
  return matched;
}

}  // namespace dayscan
