#pragma once

// Files on numbered channels (1 to 5), read as DOS text through a large
// buffer: a line costs neither a system call nor an allocation.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/sys_file.h"
#include "platform/support/failure.h"

namespace dayscan {

/// The channels of the run: the file being read (a configuration file, the
/// header file, a node log, the RIP template), the RIP bulletin, the text
/// bulletin read back into it, and the bulletin.
inline constexpr int kInputChannel = 1;
inline constexpr int kRipBulletinChannel = 2;
inline constexpr int kTextBulletinChannel = 3;
inline constexpr int kBulletinChannel = 5;
/// The node log after the one being read, opened ahead of its turn so that
/// its search can begin while the log before it is still read.
inline constexpr int kNextLogChannel = 4;

/// The DOS end-of-file marker: a text file's data ends at the first one.
inline constexpr char kEndOfFileByte = 26;

struct Channel;

/// How many times in all an operation is attempted while the system refuses
/// the access (code 75), or while another run or program holds the file
/// (code 70); once the bound is reached the failure is raised. 1: raised at
/// once.
struct RetryPolicy {
  int refused_attempts = 1;
  int in_use_attempts = 1;
  /// Whether each refusal is told on the screen while the run waits.
  bool told = false;
};

/// Waits between two attempts of an operation that `policy` attempts
/// again, given the failure and the attempts made so far. It may raise, to
/// end the attempts before the policy's bound.
using RetryWait = std::function<void(const Failure&, int attempts, const RetryPolicy& policy)>;

/// A new file written to its end and synced, still open and locked, that
/// waits to be put in place of the file it replaces.
struct WrittenFile {
  std::string name;  // the replaced file, in the program's own form
  Replacement replacement;
};

struct Files {
  /// The files reached through `file_system`: the system's own, unless a
  /// test or fuzz target gives a file system in memory.
  explicit Files(std::shared_ptr<FileSystem> file_system = std::make_shared<SystemFiles>());
  ~Files();  // flushes and closes what is still open, quietly; new files go
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  std::array<std::unique_ptr<Channel>, 6> channels;
  /// How a refused access or a file in use is attempted again: the policy
  /// of the innermost RetryScope, none outside every scope.
  RetryPolicy retry;
  /// Set once, by run control. Unset: nothing is waited for.
  RetryWait wait_to_retry;
  /// The new files closed and waiting to be put in place, in the order
  /// they were written.
  std::vector<WrittenFile> written;
  /// The command tail as the user typed it: the names derived from it are
  /// looked for in that spelling first.
  std::string typed_tail;
  /// How the files are reached; shared with the readers that PositionalReader
  /// and DataFinder give out.
  std::shared_ptr<FileSystem> system;
};

/// Puts a retry policy in force for the file operations of `files` while it
/// lives, for one stretch of the run; the policy before it comes back when
/// it ends, however the stretch ends.
class RetryScope {
 public:
  RetryScope(Files& files, const RetryPolicy& policy) : files_(files), before_(files.retry) {
    files.retry = policy;
  }
  ~RetryScope() { files_.retry = before_; }
  RetryScope(const RetryScope&) = delete;
  RetryScope& operator=(const RetryScope&) = delete;

 private:
  Files& files_;
  RetryPolicy before_;
};

void OpenForReading(Files& files, int channel, const std::string& name);
void OpenForWriting(Files& files, int channel, const std::string& name);
/// Opens a new file that will take the place of `name` in one step; until
/// then readers of `name` see the old file. Closing the channel writes it to
/// its end and syncs it; only PutInPlace puts it in place, and every other
/// end of the run removes it. Refused and failed as opening for writing
/// would be, and in use (code 70) while another run writes the same file.
/// Once the system has refused a write of it, closing the channel removes
/// it and raises that failure again, even when later writes went through:
/// a byte of it may be missing.
void OpenForReplacing(Files& files, int channel, const std::string& name);
/// Reads the new file written for `name`, from its start, through its own
/// descriptor: the name itself is never opened again.
void OpenWrittenForReading(Files& files, int channel, const std::string& name);
/// Puts the new file written for `name` in place of the old one. When that
/// fails the new file is removed and the old one stays.
void PutInPlace(Files& files, const std::string& name);
/// What putting new files in place as one step left.
struct Placing {
  std::vector<std::string> replaced;  // the names that hold their new file
  std::optional<Failure> failure;     // what kept the step from its end
};
/// Puts the new files written for `names` in place, in that order, as one
/// step: when one cannot be, those before it are put back, last first,
/// wherever the system kept their old files, and every new file not in
/// place is removed. A failure once all are in place leaves them there.
Placing PutAllInPlace(Files& files, const std::vector<std::string>& names);
/// True when a new file for `name` is written and waits to be put in place.
bool IsWritten(const Files& files, const std::string& name);
/// Removes every new file, open or written, without putting it in place;
/// true when there was one.
bool DiscardNewFiles(Files& files);

std::int64_t FileLength(Files& files, int channel);
/// True when no further line can be read: the data is used up, or the next
/// byte is 26.
bool AtEndOfFile(Files& files, int channel);
/// The longest line that is read whole; a longer one raises
/// kLineBufferOverflow, so that no input sets the memory the program needs.
inline constexpr std::size_t kLongestLine = 64 * 1024;

/// The next line without its line end. The view lives until the channel's
/// next operation. Reading at the end of the file raises kInputPastEnd.
std::string_view ReadLine(Files& files, int channel);
/// Reads over whole lines up to and including the first one that holds
/// `needle` (which holds no line end); false when the file ends first.
bool SkipPastLineContaining(Files& files, int channel, std::string_view needle);

/// Reads on past `bytes` when the unread data of the channel begins with
/// them; false, and nothing read over, when it does not.
bool SkipWhenNext(Files& files, int channel, std::string_view bytes);

/// Where in the file the next unread byte of the channel stands.
std::int64_t ReadPosition(Files& files, int channel);
/// Goes on reading the channel from `offset`, as if everything before it
/// had been read; a byte 26 or the end met after it ends the file as ever.
void MoveReadPosition(Files& files, int channel, std::int64_t offset);
/// Reads up to `size` bytes from `offset` of the file open on the channel,
/// and 0 past its end, leaving the channel's reading alone. Several threads
/// may use it at once while the channel stays open.
using PositionalRead =
    std::function<std::size_t(char* data, std::size_t size, std::int64_t offset)>;
PositionalRead PositionalReader(Files& files, int channel);
/// Where the data of the file open on the channel goes on at an offset or
/// after it: past a hole, which holds only NUL bytes (FileSystem::NextData);
/// the offset itself where the files have no holes. Several threads may use
/// it at once.
using NextData = std::function<std::int64_t(std::int64_t offset)>;
NextData DataFinder(Files& files, int channel);

/// The number, from 1, of the line that ReadLine returned last on the
/// channel; 0 when there is none or it cannot be told. It reads the file
/// up to that line again, so it is for messages, not for the scan.
std::int64_t LineNumber(Files& files, int channel);

/// Writes `text`, and CR LF after it when `line_end`, through the channel's
/// buffer: the system gets it when the buffer is full, at FlushChannel and
/// when the channel is closed. A write the system refuses raises there.
void Write(Files& files, int channel, std::string_view text, bool line_end);
/// Hands what the channel holds to the system now, so that a failure to
/// write it is met here.
void FlushChannel(Files& files, int channel);

/// Whether the next unread byte of the channel begins a line: at the file's
/// start, or after a line end. Empty when the byte before is no longer in
/// the channel's buffer, so that only a read could tell.
std::optional<bool> ReadPositionStartsLine(Files& files, int channel);

void CloseChannel(Files& files, int channel);
/// Closes the channel without putting a new file in place: the old file
/// stays. Nothing when the channel is not open.
void DiscardChannel(Files& files, int channel);
/// Moves the file open on `from`, and where its reading stands, to the free
/// channel `to`.
void MoveChannel(Files& files, int from, int to);
/// Closes every open channel; nothing open is nothing to do.
void CloseAll(Files& files);
/// True while `channel` is open.
bool IsOpen(const Files& files, int channel);
void DeleteFile(Files& files, const std::string& name);

/// True when both names lead to one existing file.
bool SameFile(const Files& files, const std::string& name, const std::string& other);

/// What the existence test found.
struct Probe {
  std::int64_t length = 0;  // 0 for a missing or empty file
  /// Why the name was passed over when it is not a regular file.
  std::string passed_over;
};

/// What the existence test does with a name that is not a regular file (a
/// FIFO, device, socket or directory): fail as reading it would, or pass
/// it over as a missing file, saying why.
enum class NotAFile { kFail, kPassOver };

/// The existence test: opens the named file for reading on `channel`, once,
/// and leaves it open there when it has content. A missing or empty file is
/// passed over and left as it is: nothing is created or deleted.
Probe ProbeFile(Files& files, int channel, const std::string& name,
                NotAFile not_a_file = NotAFile::kFail);

}  // namespace dayscan
