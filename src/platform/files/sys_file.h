#pragma once

// The system-specific half of the file operations: one implementation per
// system (sys_file_posix.cc, sys_file_win32.cc). Every function here
// raises a Failure with the code that the system error sorts into.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace dayscan {

using FileHandle = std::intptr_t;
constexpr FileHandle kNoHandle = -1;

enum class OpenMode {
  kRead,   // an existing regular file, from its start; nothing else is read
  kWrite,  // created, or emptied when it exists
};

class DirectoryListings;

// A `name` is in the program's own (DOS) form; it is found on the system
// through NativePath with `typed`, the command tail as the user typed it,
// and `listings`, the run's listings of directories (none: each lookup
// lists for itself). On the way to it every directory is opened from the
// one before, and a symbolic link is followed only when it is owned by
// this user or by root (path_walk.h).

/// Opens the named file once. `shown`, when given, is set to the name as the
/// system found it, for the reports. Opening for reading never waits (on a
/// FIFO, say) and takes only a regular file: anything else raises
/// kBadFileMode, saying "not a regular file"; so does another user's link
/// at the name of a file to be read.
FileHandle SysOpen(const std::string& name, OpenMode mode, const std::string& typed = "",
                   std::string* shown = nullptr, DirectoryListings* listings = nullptr);
// The operations on an open file take its `name` only to name it in a report.

/// Reads up to `size` bytes; 0 at the end of the file.
std::size_t SysRead(FileHandle handle, char* data, std::size_t size, const std::string& name);
/// Reads up to `size` bytes from `offset` on, as SysRead does, without
/// using the handle's own position; several threads may read at once.
std::size_t SysReadAt(FileHandle handle, char* data, std::size_t size, std::int64_t offset,
                      const std::string& name);
/// Writes all `size` bytes, or raises with what could be written left in the file.
void SysWrite(FileHandle handle, const char* data, std::size_t size, const std::string& name);
std::int64_t SysLength(FileHandle handle, const std::string& name);
/// Where the data of the file goes on at `offset` or after it: past the
/// hole that `offset` stands in, which holds only NUL bytes (up to the end
/// of the file where no data follows), else `offset` itself. Where the
/// system does not tell, `offset`.
std::int64_t SysNextData(FileHandle handle, std::int64_t offset);
void SysClose(FileHandle handle, const std::string& name);
/// Closes without raising, for ends of the run that are already unwinding.
void SysCloseQuietly(FileHandle handle);
void SysDelete(const std::string& name, const std::string& typed = "",
               DirectoryListings* listings = nullptr);

/// The name of the new file that is written beside `name` and then takes its
/// place: the last letter of the extension becomes "$" (TODAY.BBS gives
/// TODAY.BB$, TODAY.RIP gives TODAY.RI$), a name without one gets ".$$$".
/// Each bulletin has its own, so runs for two bulletins never meet.
std::string NewFileName(const std::string& name);

/// How far a new file has been put in place of the old one.
enum class Placed {
  kNo,        // not yet: the old file stands at its name
  kUndoable,  // in place, and SysDiscard can put the old file (or no file) back
  kForGood,   // in place, and the old file is gone
};

/// A file written beside the one it will replace.
struct Replacement {
  FileHandle handle = kNoHandle;     // the new file, open for reading and writing
  FileHandle directory = kNoHandle;  // the directory of both, where the system has one
  std::string new_name;              // the new file's name in that directory
  std::string target_name;           // the old file's name in that directory
  std::string path;                  // the new file, for the reports
  std::string target;                // the file it replaces, a trusted link followed
  /// The old file as it was judged when the new one was made, so that only
  /// its rights are given to the new one: a file put at the name meanwhile,
  /// by another user, say, is not the old bulletin.
  bool had_old = false;
  std::uint64_t old_device = 0;
  std::uint64_t old_inode = 0;
  Placed placed = Placed::kNo;
  /// Where the old file was exchanged with the new one, it stands at the new
  /// file's name until SysKeepReplaced, open here and locked, so that
  /// another run waits for it as for the new file.
  bool old_kept = false;
  FileHandle old_handle = kNoHandle;
};

/// Creates the new file for `name`, the run's own and open to this user
/// alone until it is put in place (POSIX), and holds it locked until it is
/// put in place or discarded. What stands at the new file's name goes
/// first: one left by a run that was killed is taken over once its lock is
/// free; anything else (another user's file, a link, a FIFO, a file of
/// several names) is removed where the directory allows it, never opened,
/// else refused (75, naming its owner). Raises as opening `name` for
/// writing would (75 for a read-only file or a directory, 76 for a missing
/// directory), kFileInUse while another run holds the new file, and 76 for
/// a symbolic link at the name that is owned by neither this user nor
/// root, which is never followed. Every failure once the new file exists
/// removes it. A file that the letter-case lookup found at another
/// spelling than `name`'s is taken only when it is owned by this user, by
/// root or by the owner of its directory; another user's there raises
/// kAccessRefused.
Replacement SysOpenReplacement(const std::string& name, const std::string& typed = "",
                               DirectoryListings* listings = nullptr);
/// Flushes what was written to the disk itself.
void SysSync(FileHandle handle, const std::string& name);
/// Gives the new file, written and synced, the old file's owner, mode and
/// extended attributes (or, without one, the mode of a file created at the
/// name), then puts it in place of the old one in one step. Where the
/// system can, the two are exchanged, so that the old file can still be put
/// back (Placed::kUndoable) until SysKeepReplaced; else the old file is gone
/// at once (Placed::kForGood). A failure changes nothing and leaves the new
/// file pending, for SysDiscard.
void SysReplace(Replacement& replacement);
/// Ends a replacement put in place: the old file, where it was kept at the
/// new file's name, goes; the directory is synced; the new file is closed,
/// which ends its lock. The new file stays in place whatever fails here.
void SysKeepReplaced(Replacement& replacement);
/// Closes and removes the new file; the old one stays as it was. One
/// already put in place is first put back where that can be done; one
/// that cannot be stays in place, its `placed` not kNo.
void SysDiscard(Replacement& replacement);

/// True when both names lead to one existing file.
bool SysSameFile(const std::string& name, const std::string& other, const std::string& typed = "",
                 DirectoryListings* listings = nullptr);

/// Where this system's files behave differently from another's; the
/// in-memory file system follows them.
struct SysFileRules {
  /// A read-only file may be deleted from a directory that may be written to.
  bool deletes_read_only_files = true;
  /// A file put in place of another takes its name as the program spells
  /// it, rather than keeping the old file's letter case.
  bool replace_names_as_given = false;
};
SysFileRules SystemFileRules();

/// The file operations as the channels reach them: the system's own, or a
/// file system held in memory (sys_file_memory.h) for the tests and fuzz
/// targets that run the program without the disk, or the test build's,
/// which holds the run at named steps. Each behaves as the Sys function of
/// its name. The same form as the console's operations (ConsoleOps).
struct FileOps {
  std::function<FileHandle(const std::string& name, OpenMode mode, const std::string& typed,
                           std::string* shown)>
      open;
  std::function<std::size_t(FileHandle, char* data, std::size_t size, const std::string& name)>
      read;
  /// Called from several threads at once on one handle.
  std::function<std::size_t(FileHandle, char* data, std::size_t size, std::int64_t offset,
                            const std::string& name)>
      read_at;
  std::function<void(FileHandle, const char* data, std::size_t size, const std::string& name)>
      write;
  std::function<std::int64_t(FileHandle, const std::string& name)> length;
  /// Where none is given, a file has no holes.
  std::function<std::int64_t(FileHandle, std::int64_t offset)> next_data;
  std::function<void(FileHandle, const std::string& name)> close;
  std::function<void(FileHandle)> close_quietly;
  std::function<void(const std::string& name, const std::string& typed)> remove;
  std::function<Replacement(const std::string& name, const std::string& typed)> open_replacement;
  std::function<void(FileHandle, const std::string& name)> sync;
  std::function<void(Replacement&)> replace;
  std::function<void(Replacement&)> keep_replaced;
  std::function<void(Replacement&)> discard;
  std::function<bool(const std::string& name, const std::string& other, const std::string& typed)>
      same_file;
};

/// The operations of the system the program runs on.
FileOps SystemFileOps();

}  // namespace dayscan
