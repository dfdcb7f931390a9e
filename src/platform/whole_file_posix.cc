/*
 * Reads a file or standard input to its end, and replaces a file by way of a temporary one beside
 * it. Both directions loop over the raw system calls, since one call may move fewer bytes than
 * asked, and pass errno to Fail, whose false the caller can return directly. A replacement has to
 * write, close and only then rename, so that the target's name passes to content that is already
 * complete.
 */
#include "platform/whole_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/native_path.h"

namespace dayscan {

namespace {

bool Fail(int error, std::string& reason) {
  reason = std::strerror(error);
  return false;
}

bool ReadAll(int fd, std::string& content, std::string& reason) {
  char buffer[65536];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0)
      return true;
    if (got < 0) {
      if (errno == EINTR)
        continue;
      return Fail(errno, reason);
    }
    content.append(buffer, static_cast<std::size_t>(got));
  }
}

bool WriteAll(int fd, std::string_view content, std::string& reason) {
  while (!content.empty()) {
    ssize_t put = write(fd, content.data(), content.size());
    if (put < 0) {
      if (errno == EINTR)
        continue;
      return Fail(errno, reason);
    }
    content.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

}  // namespace

bool ReadWholeFile(const std::string& name, std::string& content, std::string& reason) {
  content.clear();
  if (name == "-")
    return ReadAll(STDIN_FILENO, content, reason);
  int fd;
  do {
    fd = open(NativePath(name).c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0)
    return Fail(errno, reason);
  // A directory opens here; reading it is what fails.
  struct stat info;
  bool read = fstat(fd, &info) != 0 ? Fail(errno, reason)
              : S_ISDIR(info.st_mode) ? Fail(EISDIR, reason)
                                      : ReadAll(fd, content, reason);
  close(fd);
  return read;
}

bool ReplaceWholeFile(const std::string& name, std::string_view content, std::string& reason) {
  std::string path = NativePath(name);
  std::string temporary = path + ".bbsview-" + std::to_string(getpid()) + ".tmp";
  // O_EXCL refuses a name that is already taken, and the early return below then leaves that file
  // alone, as this call did not create it.
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0)
    return Fail(errno, reason);
  bool written = WriteAll(fd, content, reason);
  // The close comes first in the test so that it also runs after a failed write; the reason of the
  // earlier failure is kept.
  if (close(fd) != 0 && written)
    written = Fail(errno, reason);
  if (written && rename(temporary.c_str(), path.c_str()) != 0)
    written = Fail(errno, reason);
  if (!written)
    unlink(temporary.c_str());
  return written;
}

}  // namespace dayscan
