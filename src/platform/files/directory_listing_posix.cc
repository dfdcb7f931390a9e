#include "platform/files/directory_listing.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <cstddef>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace dayscan {

namespace {

// The names one run keeps at most, over all its listings: more would cost
// more memory than the program may take.
constexpr std::size_t kMostKeptBytes = 1 << 20;

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string InCapitals(const std::string& name) {
  std::string capitals = name;
  std::transform(capitals.begin(), capitals.end(), capitals.begin(), Upper);
  return capitals;
}

// The shape of a name: in capitals, each run of digits one '#'. The names
// a run asks for in one directory come in few shapes (the node logs
// ACTIVITY.001 to ACTIVITY.1000 are all "ACTIVITY.#"), so a listing that
// keeps the names of the shapes asked for so far keeps all the run will
// need there, and none of the thousands of others a directory may hold.
std::string Shape(const char* name) {
  std::string shape;
  bool in_digits = false;
  for (const char* c = name; *c; ++c) {
    const bool digit = *c >= '0' && *c <= '9';
    if (!digit)
      shape += Upper(*c);
    else if (!in_digits)
      shape += '#';
    in_digits = digit;
  }
  return shape;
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

class DirectoryListings {
 public:
  bool Find(const char* path, const std::string& name, std::string* found);

 private:
  // What one directory held when it was listed, of the names of the shapes
  // listed for; and the answers to lookups of a shape whose names were too
  // many to keep.
  struct Listing {
    dev_t device = 0;
    ino_t inode = 0;
    std::unordered_set<std::string> shapes;
    std::unordered_map<std::string, std::string> names;    // capitals -> first spelling listed
    std::unordered_map<std::string, std::string> answers;  // "" where none matched
  };

  Listing& ListingOf(const struct stat& info);
  // Lists `path` once for the names of `shape`; false when it cannot be
  // listed, or when they are too many to keep.
  bool ListShape(const char* path, const std::string& shape, Listing& listing);

  std::mutex mutex_;
  std::vector<Listing> listings_;
  std::size_t kept_bytes_ = 0;
};

DirectoryListings::Listing& DirectoryListings::ListingOf(const struct stat& info) {
  for (Listing& listing : listings_) {
    if (listing.device == info.st_dev && listing.inode == info.st_ino)
      return listing;
  }
  listings_.push_back(Listing{info.st_dev, info.st_ino, {}, {}, {}});
  return listings_.back();
}

bool DirectoryListings::ListShape(const char* path, const std::string& shape, Listing& listing) {
  DIR* directory = opendir(path);
  if (!directory)
    return false;
  std::unordered_map<std::string, std::string> names;
  std::size_t bytes = 0;
  bool kept = true;
  while (dirent* entry = readdir(directory)) {
    if (Shape(entry->d_name) != shape)
      continue;
    // The first one listed of each spelling in capitals, as a lookup
    // without a listing kept would find.
    const std::string spelling = entry->d_name;
    if (names.emplace(InCapitals(spelling), spelling).second)
      bytes += 2 * (sizeof(std::string) + spelling.size() + 1);
    if (kept_bytes_ + bytes > kMostKeptBytes) {
      kept = false;
      break;
    }
  }
  closedir(directory);
  if (!kept)
    return false;
  kept_bytes_ += bytes;
  listing.names.merge(names);
  listing.shapes.insert(shape);
  return true;
}

bool DirectoryListings::Find(const char* path, const std::string& name, std::string* found) {
  struct stat info;
  if (stat(path, &info) != 0 || !S_ISDIR(info.st_mode))
    return false;
  const std::string capitals = InCapitals(name);
  const std::string shape = Shape(name.c_str());
  std::lock_guard<std::mutex> lock(mutex_);
  Listing& listing = ListingOf(info);
  auto answer = [&](const std::unordered_map<std::string, std::string>& from) {
    auto match = from.find(capitals);
    if (match == from.end() || match->second.empty())
      return false;
    *found = match->second;
    return true;
  };
  if (listing.shapes.contains(shape) || ListShape(path, shape, listing))
    return answer(listing.names);
  // Too many names of the shape to keep: each lookup lists the directory
  // for itself, once for each name.
  if (!listing.answers.contains(capitals)) {
    std::string match;
    FindByListing(path, name, &match);
    listing.answers.emplace(capitals, match);
    kept_bytes_ += sizeof(std::string) * 2 + capitals.size() + match.size();
  }
  return answer(listing.answers);
}

std::shared_ptr<DirectoryListings> MakeDirectoryListings() {
  return std::make_shared<DirectoryListings>();
}

bool FindInListing(const std::string& directory, const std::string& name, std::string* found,
                   DirectoryListings* listings) {
  const char* path = directory.empty() ? "." : directory.c_str();
  if (listings)
    return listings->Find(path, name, found);
  return FindByListing(path, name, found);
}

}  // namespace dayscan
