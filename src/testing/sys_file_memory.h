#pragma once

// A file system held in memory, for the tests and fuzz targets that run the
// program on a board without the disk: names, directories, letter case,
// lengths, refusals and missing directories behave as on the system the
// program is built for. Its root stands for the current directory.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "platform/files/file_system.h"
#include "platform/files/sys_file.h"

namespace dayscan {

/// A file or a directory. The text is shared with the handles open on it,
/// so that a file deleted or replaced while open is still read to its end.
struct MemoryNode {
  bool directory = false;
  bool read_only = false;
  std::shared_ptr<std::string> data;
};

/// A file opened on a handle.
struct MemoryHandle {
  std::shared_ptr<std::string> data;
  std::size_t position = 0;
  bool readable = false;
  bool writable = false;
};

struct MemoryFileSystem {
  /// Every file and directory by its path from the root, components joined
  /// by '/' in their own letter case.
  std::map<std::string, MemoryNode> nodes;
  std::map<FileHandle, MemoryHandle> handles;
  /// Held while `handles` changes and while a read at an offset, which may
  /// come from several threads at once, looks a handle up.
  std::mutex handles_lock;
  FileHandle next_handle = 1;
  /// The new files that a run holds locked, by path; a test may add one to
  /// stand for another run.
  std::set<std::string> locked;
  /// Those of the system the program is built for.
  SysFileRules rules = SystemFileRules();
  /// Faults a test sets: the write call of that number (from 1) fails as on
  /// a full disk, the later ones go through; putting a new file in place of
  /// a file named here fails as an I/O error. `writes` counts the calls,
  /// `writes_to` those to each file by the name the run shows.
  int failing_write = 0;
  int writes = 0;
  std::map<std::string, int> writes_to;
  std::set<std::string> failing_replaces;
};

/// The files of `system` (which must outlive it) over the seam.
class MemoryFiles : public FileSystem {
 public:
  explicit MemoryFiles(MemoryFileSystem& system) : system_(system) {}

  OpenFile Open(const std::string& name, OpenMode mode, const std::string& typed) override;
  std::size_t Read(const OpenFile& file, char* data, std::size_t size) override;
  std::size_t ReadAt(const OpenFile& file, char* data, std::size_t size,
                     std::int64_t offset) override;
  void Write(const OpenFile& file, const char* data, std::size_t size) override;
  std::int64_t Length(const OpenFile& file) override;
  void Sync(const OpenFile& file) override;
  void Close(const OpenFile& file) override;
  void Remove(const std::string& name, const std::string& typed) override;
  Replacement NewFile(const std::string& name, const std::string& typed) override;
  void Replace(Replacement& replacement) override;
  void KeepReplaced(Replacement& replacement) override;
  void Discard(Replacement& replacement) override;
  bool SameFile(const std::string& name, const std::string& other,
                const std::string& typed) override;

 protected:
  MemoryFileSystem& system() { return system_; }

 private:
  MemoryFileSystem& system_;
};

/// Puts a file with `content` at `path` ('/' between components), with the
/// directories on its way.
void PutMemoryFile(MemoryFileSystem& system, const std::string& path, std::string_view content);
void PutMemoryDirectory(MemoryFileSystem& system, const std::string& path);
/// The text of the file at `path`; empty when there is none.
std::string MemoryFileText(const MemoryFileSystem& system, const std::string& path);

}  // namespace dayscan
