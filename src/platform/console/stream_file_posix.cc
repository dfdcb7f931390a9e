/*
 * Reads bulletins and writes standard output through POSIX descriptors. OpenInputFile settles
 * whether a descriptor is fit to read and whether it is owned; ReadInputFile then uses the handle
 * until CloseInputFile resets it. System call failures pass through Fail, which turns errno into
 * the caller's reason.
 */
#include "platform/console/stream_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/files/native_path.h"
#include "platform/files/system_calls_posix.h"
#include "platform/system/signals.h"

namespace dayscan {

namespace {

bool Fail(int error, std::string& reason) {
  reason = std::strerror(error);
  return false;
}

// Regular files, pipes, sockets and terminals are read; a directory fails
// to be read, and another device has no end to wait for.
bool Readable(int fd, std::string& reason) {
  struct stat info;
  if (fstat(fd, &info) != 0)
    return Fail(errno, reason);
  if (S_ISDIR(info.st_mode))
    return Fail(EISDIR, reason);
  // The isatty test lets a terminal through although it is a character device too.
  if ((S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) && isatty(fd) != 1) {
    reason = "Is a device";
    return false;
  }
  return true;
}

}  // namespace

bool OpenInputFile(const std::string& name, InputFile& file, std::string& reason) {
  file = InputFile{};
  if (name == "-") {
    // `owned` stays false here, so CloseInputFile leaves descriptor 0 open.
    file.handle = STDIN_FILENO;
    return Readable(STDIN_FILENO, reason);
  }
  const int fd = OpenAtRetryingSignals(AT_FDCWD, NativePath(name).c_str(), O_RDONLY);
  if (fd < 0)
    return Fail(errno, reason);
  file.handle = fd;
  file.owned = true;
  if (Readable(fd, reason))
    return true;
  // The reason is already stored as text, so a change of errno by close cannot alter it.
  CloseInputFile(file);
  return false;
}

bool ReadInputFile(InputFile& file, char* data, std::size_t size, std::size_t& got,
                   std::string& reason) {
  const ssize_t read_now = ReadRetryingSignals(static_cast<int>(file.handle), data, size);
  // Tested before the cast, which would turn -1 into a huge size.
  if (read_now < 0)
    return Fail(errno, reason);
  got = static_cast<std::size_t>(read_now);
  return true;
}

void CloseInputFile(InputFile& file) {
  if (file.owned)
    close(static_cast<int>(file.handle));
  // Clearing `owned` keeps a second call from closing a descriptor number that may since have been
  // reused.
  file = InputFile{};
}

bool WriteStandardOutput(std::string_view text, std::string& reason) {
  if (WriteAllRetryingSignals(STDOUT_FILENO, text.data(), text.size()) != 0)
    return Fail(errno, reason);
  return true;
}

void ReportClosedOutput() {
  IgnoreClosedOutput();
}

}  // namespace dayscan
