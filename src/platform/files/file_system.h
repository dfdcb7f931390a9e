#pragma once

// The seam between the program and the files it reads and writes: what the
// program does with files, and no more. The system's own implementation
// (SystemFiles) is the program's; the tests and fuzz targets put a file
// system in memory, or the test build's hold points, in its place.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace dayscan {

using FileHandle = std::intptr_t;
constexpr FileHandle kNoHandle = -1;

enum class OpenMode {
  kRead,   // an existing regular file, from its start; nothing else is read
  kWrite,  // created, or emptied when it exists
};

/// A file open on a handle, with the name the system found it by, which
/// every report about it gives.
struct OpenFile {
  FileHandle handle = kNoHandle;
  std::string shown;
};

/// How far a new file has been put in place of the old one.
enum class Placed {
  kNo,        // not yet: the old file stands at its name
  kUndoable,  // in place, and Discard can put the old file (or no file) back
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
  /// file's name until KeepReplaced, open here and locked, so that another
  /// run waits for it as for the new file.
  bool old_kept = false;
  FileHandle old_handle = kNoHandle;

  /// The new file, open for writing, named as the file it replaces.
  OpenFile File() const { return {handle, target}; }
};

/// What the program does with files:
///
///   Open           a name, for reading (or writing)
///   Read, ReadAt   an open file, in order or at a place
///   Write, Length, NextData, Sync, Close   an open file
///   Remove         a name
///   NewFile        a new file beside a name, to take its place
///   Replace, KeepReplaced, Discard         the new file put in place (undoably,
///                  then for good), or removed
///   SameFile       whether two names lead to one file
///
/// A `name` is in the program's own (DOS) form; `typed`, the command tail as
/// the user typed it, is the spelling looked for first. Every operation
/// raises a Failure with the code its error sorts into. An implementation
/// that changes a few of them wraps another in a ProxyFiles.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// Opens the named file once. Opening for reading never waits (on a FIFO,
  /// say) and takes only a regular file: anything else raises kBadFileMode,
  /// saying "not a regular file"; so does another user's link at the name
  /// of a file to be read.
  virtual OpenFile Open(const std::string& name, OpenMode mode, const std::string& typed) = 0;
  /// Reads up to `size` bytes; 0 at the end of the file.
  virtual std::size_t Read(const OpenFile& file, char* data, std::size_t size) = 0;
  /// Reads up to `size` bytes from `offset` on, as Read does, without using
  /// the handle's own position; several threads may read one file at once.
  virtual std::size_t ReadAt(const OpenFile& file, char* data, std::size_t size,
                             std::int64_t offset) = 0;
  /// Writes all `size` bytes, or raises with what could be written left in
  /// the file.
  virtual void Write(const OpenFile& file, const char* data, std::size_t size) = 0;
  virtual std::int64_t Length(const OpenFile& file) = 0;
  /// Where the data of the file goes on at `offset` or after it: past the
  /// hole that `offset` stands in, which holds only NUL bytes (up to the end
  /// of the file where no data follows), else `offset` itself. A file system
  /// that has no holes keeps this one. Several threads may ask at once.
  virtual std::int64_t NextData(const OpenFile& file, std::int64_t offset);
  /// Flushes what was written to the disk itself.
  virtual void Sync(const OpenFile& file) = 0;
  virtual void Close(const OpenFile& file) = 0;
  /// Closes without raising, for ends of the run that are already unwinding.
  void CloseQuietly(const OpenFile& file);
  virtual void Remove(const std::string& name, const std::string& typed) = 0;

  /// Creates the new file for `name` (named by NewFileName), the run's own
  /// and open to this user alone until it is put in place (POSIX), and
  /// holds it locked until it is put in place or discarded. What stands at
  /// the new file's name goes first: one left by a run that was killed is
  /// taken over once its lock is free; anything else (another user's file,
  /// a link, a FIFO, a file of several names) is removed where the
  /// directory allows it, never opened, else refused (75, naming its
  /// owner). Raises as opening `name` for writing would (75 for a read-only
  /// file or a directory, 76 for a missing directory), kFileInUse while
  /// another run holds the new file, and 76 for a symbolic link at the name
  /// that is owned by neither this user nor root, which is never followed.
  /// Every failure once the new file exists removes it. A file that the
  /// letter-case lookup found at another spelling than `name`'s is taken
  /// only when it is owned by this user, by root or by the owner of its
  /// directory; another user's there raises kAccessRefused.
  virtual Replacement NewFile(const std::string& name, const std::string& typed) = 0;
  /// Gives the new file, written and synced, the old file's owner, mode and
  /// extended attributes (or, without one, the mode of a file created at the
  /// name), then puts it in place of the old one in one step. Where the
  /// system can, the two are exchanged, so that the old file can still be
  /// put back (Placed::kUndoable) until KeepReplaced; else the old file is
  /// gone at once (Placed::kForGood). A failure changes nothing and leaves
  /// the new file pending, for Discard.
  virtual void Replace(Replacement& replacement) = 0;
  /// Ends a replacement put in place: the old file, where it was kept at the
  /// new file's name, goes; the directory is synced; the new file is closed,
  /// which ends its lock. The new file stays in place whatever fails here.
  virtual void KeepReplaced(Replacement& replacement) = 0;
  /// Closes and removes the new file; the old one stays as it was. One
  /// already put in place is first put back where that can be done; one
  /// that cannot be stays in place, its `placed` not kNo. Never raises.
  virtual void Discard(Replacement& replacement) = 0;

  /// True when both names lead to one existing file.
  virtual bool SameFile(const std::string& name, const std::string& other,
                        const std::string& typed) = 0;
};

class DirectoryListings;

/// The files of the system the program runs on: one implementation per
/// system (sys_file_posix.cc, sys_file_win32.cc). A name is found through
/// NativePath with the run's own listings of directories, shared by its
/// operations and by no other run's. On the way to it every directory is
/// opened from the one before, and a symbolic link is followed only when
/// it is owned by this user or by root (path_walk.h).
class SystemFiles : public FileSystem {
 public:
  SystemFiles();
  ~SystemFiles() override;

  OpenFile Open(const std::string& name, OpenMode mode, const std::string& typed) override;
  std::size_t Read(const OpenFile& file, char* data, std::size_t size) override;
  std::size_t ReadAt(const OpenFile& file, char* data, std::size_t size,
                     std::int64_t offset) override;
  void Write(const OpenFile& file, const char* data, std::size_t size) override;
  std::int64_t Length(const OpenFile& file) override;
  std::int64_t NextData(const OpenFile& file, std::int64_t offset) override;
  void Sync(const OpenFile& file) override;
  void Close(const OpenFile& file) override;
  void Remove(const std::string& name, const std::string& typed) override;
  Replacement NewFile(const std::string& name, const std::string& typed) override;
  void Replace(Replacement& replacement) override;
  void KeepReplaced(Replacement& replacement) override;
  void Discard(Replacement& replacement) override;
  bool SameFile(const std::string& name, const std::string& other,
                const std::string& typed) override;

 private:
  std::shared_ptr<DirectoryListings> listings_;
};

/// A file system that hands every operation to another: the one to derive
/// from to change a few of them.
class ProxyFiles : public FileSystem {
 public:
  explicit ProxyFiles(std::shared_ptr<FileSystem> inner) : inner_(std::move(inner)) {}

  OpenFile Open(const std::string& name, OpenMode mode, const std::string& typed) override {
    return inner_->Open(name, mode, typed);
  }
  std::size_t Read(const OpenFile& file, char* data, std::size_t size) override {
    return inner_->Read(file, data, size);
  }
  std::size_t ReadAt(const OpenFile& file, char* data, std::size_t size,
                     std::int64_t offset) override {
    return inner_->ReadAt(file, data, size, offset);
  }
  void Write(const OpenFile& file, const char* data, std::size_t size) override {
    inner_->Write(file, data, size);
  }
  std::int64_t Length(const OpenFile& file) override { return inner_->Length(file); }
  std::int64_t NextData(const OpenFile& file, std::int64_t offset) override {
    return inner_->NextData(file, offset);
  }
  void Sync(const OpenFile& file) override { inner_->Sync(file); }
  void Close(const OpenFile& file) override { inner_->Close(file); }
  void Remove(const std::string& name, const std::string& typed) override {
    inner_->Remove(name, typed);
  }
  Replacement NewFile(const std::string& name, const std::string& typed) override {
    return inner_->NewFile(name, typed);
  }
  void Replace(Replacement& replacement) override { inner_->Replace(replacement); }
  void KeepReplaced(Replacement& replacement) override { inner_->KeepReplaced(replacement); }
  void Discard(Replacement& replacement) override { inner_->Discard(replacement); }
  bool SameFile(const std::string& name, const std::string& other,
                const std::string& typed) override {
    return inner_->SameFile(name, other, typed);
  }

 protected:
  FileSystem& inner() { return *inner_; }

 private:
  std::shared_ptr<FileSystem> inner_;
};

}  // namespace dayscan
