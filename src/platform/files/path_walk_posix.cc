#include "platform/files/path_walk.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstddef>

#include <deque>
#include <utility>

#include "platform/files/system_calls_posix.h"
#include "platform/files/system_error_posix.h"

namespace dayscan {

std::vector<std::string> PathComponents(const std::string& path) {
  std::vector<std::string> components;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos)
      slash = path.size();
    components.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return components;
}

namespace {

// At most this many links are followed on the way to one name, as the
// kernel's own bound.
constexpr int kMostLinks = 40;

// A directory opened from `from` without following a link at `name`; one
// that may be searched but not read is opened as a path. -1 with errno set
// when it cannot be.
int OpenDirectoryStep(int from, const char* name) {
  int fd = OpenAtRetryingSignals(from, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  if (fd < 0 && errno == EACCES)
    fd = OpenAtRetryingSignals(from, name, O_PATH | O_DIRECTORY | O_NOFOLLOW);
  return fd;
}

void AddComponents(const std::string& path, std::deque<std::string>& to, bool in_front) {
  std::deque<std::string> components;
  for (std::string& component : PathComponents(path)) {
    if (!component.empty() && component != ".")
      components.push_back(std::move(component));
  }
  if (in_front)
    to.insert(to.begin(), components.begin(), components.end());
  else
    to.insert(to.end(), components.begin(), components.end());
}

// The walk's state. Invariant: `directory` is open on the directory that
// `shown` names, reached from the start without following any link that
// was not judged trusted; `rest` holds the names still to walk from it.
class Walk {
 public:
  Walk(const std::string& path, LastLink last, int untrusted_last)
      : path_(path), last_(last), untrusted_last_(untrusted_last) {
    Start(path);
    AddComponents(path, rest_, false);
  }
  ~Walk() {
    if (directory_ >= 0)
      close(directory_);
  }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  WalkedName Run() {
    while (rest_.size() > 1 || (rest_.size() == 1 && last_ == LastLink::kFollowTrusted)) {
      const std::string name = std::move(rest_.front());
      rest_.pop_front();
      const bool last = rest_.empty();
      if (last) {
        if (!FollowLink(name, untrusted_last_))
          return Reached(name);
        through_link_ = true;
        continue;
      }
      int next = OpenDirectoryStep(directory_, name.c_str());
      if (next >= 0) {
        close(directory_);
        directory_ = next;
        shown_ += name + "/";
        continue;
      }
      const int error = errno;
      // A link at a directory's name, or a name that has just become one.
      if ((error == ELOOP || error == ENOTDIR || error == ENOENT) &&
          FollowLink(name, kPathNotFound))
        continue;
      RaiseDirectoryError(error, path_);
    }
    return Reached(rest_.empty() ? "." : rest_.front());
  }

 private:
  void Start(const std::string& path) {
    const bool absolute = !path.empty() && path.front() == '/';
    if (directory_ >= 0)
      close(directory_);
    directory_ = OpenDirectoryStep(AT_FDCWD, absolute ? "/" : ".");
    if (directory_ < 0)
      RaiseDirectoryError(errno, path);
    // Cleared, then the root added: GCC 12 warns falsely (-Wrestrict) about
    // a C string assigned here in an optimised build.
    shown_.clear();
    if (absolute)
      shown_.push_back('/');
  }

  // Follows the link at `name` in the directory, when it is one and
  // trusted, by putting its target's names before the rest; false when
  // the name is no link. An untrusted link raises `untrusted_code`.
  bool FollowLink(const std::string& name, int untrusted_code) {
    // The link is opened itself, and judged and read through that one
    // descriptor: another user who swaps a link of theirs in at the name
    // after the judging is never read.
    const int link = OpenAtRetryingSignals(directory_, name.c_str(), O_PATH | O_NOFOLLOW);
    if (link < 0)
      return false;
    struct stat info;
    if (fstat(link, &info) != 0 || !S_ISLNK(info.st_mode)) {
      close(link);
      return false;
    }
    const std::string shown = shown_ + name;
    if (!TrustedLink(info)) {
      close(link);
      RaiseUntrustedLink(shown, info, untrusted_code);
    }
    char target[PATH_MAX];
    const ssize_t size = readlinkat(link, "", target, sizeof target);
    const int read_error = errno;
    close(link);
    if (++links_ > kMostLinks)
      RaiseSystemError(ELOOP, shown);
    if (size <= 0 || size == static_cast<ssize_t>(sizeof target))
      RaiseSystemError(size < 0 ? read_error : size == 0 ? ENOENT : ENAMETOOLONG, shown);
    const std::string to(target, static_cast<std::size_t>(size));
    if (to.front() == '/')
      Start(to);
    // A target that names a directory by itself ("dir/") keeps its last
    // name: the empty names after it are nothing to walk.
    AddComponents(to, rest_, true);
    return true;
  }

  WalkedName Reached(const std::string& name) {
    WalkedName reached{directory_, shown_, name, through_link_};
    directory_ = -1;
    return reached;
  }

  // The path walked, which a failure names: the file meant, not the step.
  std::string path_;
  LastLink last_;
  int untrusted_last_;
  int directory_ = -1;
  std::string shown_;
  std::deque<std::string> rest_;
  int links_ = 0;
  bool through_link_ = false;
};

}  // namespace

bool TrustedLink(const struct stat& link) {
  return link.st_uid == geteuid() || link.st_uid == 0;
}

void RaiseUntrustedLink(const std::string& shown, const struct stat& link, int code) {
  RaiseFailure(code, shown + ": a symbolic link owned by user " + std::to_string(link.st_uid) +
                         ", neither this user nor root; not followed");
}

WalkedName WalkPath(const std::string& path, LastLink last, int untrusted_last) {
  Walk walk(path, last, untrusted_last);
  return walk.Run();
}

}  // namespace dayscan
