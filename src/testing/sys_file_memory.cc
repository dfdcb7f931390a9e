#include "testing/sys_file_memory.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/support/failure.h"

namespace dayscan {

namespace {

// The names on the way to `name`, without "." and with ".." taken back.
std::vector<std::string_view> Components(std::string_view name) {
  std::vector<std::string_view> components;
  components.reserve(8);
  std::size_t start = 0;
  for (std::size_t at = 0; at <= name.size(); ++at) {
    if (at < name.size() && name[at] != '/' && name[at] != '\\')
      continue;
    std::string_view component = name.substr(start, at - start);
    start = at + 1;
    if (component == "..") {
      if (!components.empty())
        components.pop_back();  // above the root is the root, as above "/"
    } else if (!component.empty() && component != ".") {
      components.push_back(component);
    }
  }
  return components;
}

std::string Join(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.empty())
    path += '/';
  path += name;
  return path;
}

std::string ParentOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

// The entry of `directory` named `name`: in that spelling first, then in
// any other letter case.
std::map<std::string, MemoryNode>::iterator FindEntry(MemoryFileSystem& system,
                                                      const std::string& directory,
                                                      std::string_view name) {
  const std::string path = Join(directory, name);
  auto exact = system.nodes.find(path);
  if (exact != system.nodes.end())
    return exact;
  // The entries of a directory are the paths that begin with its own and a
  // slash, and have no further slash.
  const std::size_t skip = path.size() - name.size();
  for (auto entry = system.nodes.lower_bound(path.substr(0, skip));
       entry != system.nodes.end() && entry->first.compare(0, skip, path, 0, skip) == 0; ++entry) {
    std::string_view entry_name = std::string_view(entry->first).substr(skip);
    if (entry_name.find('/') == std::string_view::npos && SameIgnoringCase(entry_name, name))
      return entry;
  }
  return system.nodes.end();
}

// Where a name leads: the path in the spelling found, whether the
// directories on the way exist, and the entry when there is one.
struct Lookup {
  std::string path;
  std::string directory;
  bool directory_exists = true;
  bool is_root = false;
  MemoryNode* node = nullptr;

  bool IsDirectory() const { return is_root || (node && node->directory); }
};

Lookup Resolve(MemoryFileSystem& system, const std::string& name) {
  std::vector<std::string_view> components = Components(name);
  Lookup at;
  if (components.empty()) {
    at.path = name;
    at.is_root = !name.empty();
    return at;
  }
  for (std::size_t n = 0; n < components.size(); ++n) {
    auto entry = FindEntry(system, at.directory, components[n]);
    bool found = entry != system.nodes.end();
    std::string path = found ? entry->first : Join(at.directory, components[n]);
    if (n + 1 == components.size()) {
      at.path = path;
      at.node = found ? &entry->second : nullptr;
      return at;
    }
    if (!found || !entry->second.directory) {
      // A directory on the way that is missing, or is a file.
      for (std::size_t rest = n + 1; rest < components.size(); ++rest) {
        path += '/';
        path += components[rest];
      }
      at.path = path;
      at.directory_exists = false;
      return at;
    }
    at.directory = path;
  }
  return at;
}

[[noreturn]] void Raise(int code, const std::string& path, const char* reason) {
  RaiseFailure(code, path + ": " + reason);
}

[[noreturn]] void RaiseMissingDirectory(const std::string& path) {
  Raise(kPathNotFound, path, "the directory does not exist");
}

[[noreturn]] void RaiseDirectory(const std::string& path) {
  Raise(kAccessRefused, path, "it is a directory");
}

[[noreturn]] void RaiseDenied(const std::string& path) {
  Raise(kAccessRefused, path, "access denied");
}

// Finds a name that must be a file's: 76 for a missing directory on its way,
// 75 for a directory.
Lookup ResolveFile(MemoryFileSystem& system, const std::string& name) {
  Lookup at = Resolve(system, name);
  if (!at.directory_exists)
    RaiseMissingDirectory(at.path);
  if (at.IsDirectory())
    RaiseDirectory(at.path);
  return at;
}

bool DirectoryIsReadOnly(const MemoryFileSystem& system, const std::string& directory) {
  auto entry = system.nodes.find(directory);
  return entry != system.nodes.end() && entry->second.read_only;
}

MemoryHandle& HandleOf(MemoryFileSystem& system, FileHandle handle, const std::string& name) {
  auto open = system.handles.find(handle);
  if (open == system.handles.end())
    Raise(kDeviceIoError, name, "bad file descriptor");
  return open->second;
}

FileHandle NewHandle(MemoryFileSystem& system, std::shared_ptr<std::string> data, bool readable,
                     bool writable) {
  FileHandle handle = system.next_handle++;
  system.handles[handle] = MemoryHandle{std::move(data), 0, readable, writable};
  return handle;
}

// A new empty file at `path` in `directory`, which may be written to.
std::shared_ptr<std::string> Create(MemoryFileSystem& system, const std::string& directory,
                                    const std::string& path) {
  if (DirectoryIsReadOnly(system, directory))
    RaiseDenied(path);
  MemoryNode& node = system.nodes[path];
  node = MemoryNode{};
  node.data = std::make_shared<std::string>();
  return node.data;
}

FileHandle Open(MemoryFileSystem& system, const Lookup& at, OpenMode mode) {
  MemoryNode* node = at.node;
  switch (mode) {
    case OpenMode::kRead:
      if (at.IsDirectory())
        Raise(kBadFileMode, at.path, "not a regular file");
      if (!node)
        Raise(kFileNotFound, at.path, "not found");
      return NewHandle(system, node->data, true, false);
    case OpenMode::kWrite:
      if (at.IsDirectory())
        RaiseDirectory(at.path);
      if (!node)
        return NewHandle(system, Create(system, at.directory, at.path), false, true);
      if (node->read_only)
        RaiseDenied(at.path);
      node->data->clear();
      return NewHandle(system, node->data, false, true);
  }
  Raise(kBadFileName, at.path, "unknown mode");
}

std::size_t Read(MemoryFileSystem& system, const OpenFile& file, char* data, std::size_t size) {
  MemoryHandle& open = HandleOf(system, file.handle, file.shown);
  if (!open.readable)
    Raise(kDeviceIoError, file.shown, "bad file descriptor");
  const std::string& text = *open.data;
  std::size_t got = open.position < text.size() ? std::min(size, text.size() - open.position) : 0;
  std::memcpy(data, text.data() + open.position, got);
  open.position += got;
  return got;
}

// Reads without the handle's position; the log is not written meanwhile.
std::size_t ReadAt(MemoryFileSystem& system, const OpenFile& file, char* data, std::size_t size,
                   std::int64_t offset) {
  std::shared_ptr<const std::string> text;
  {
    std::lock_guard<std::mutex> hold(system.handles_lock);
    MemoryHandle& open = HandleOf(system, file.handle, file.shown);
    if (!open.readable)
      Raise(kDeviceIoError, file.shown, "bad file descriptor");
    text = open.data;
  }
  const auto at = static_cast<std::size_t>(offset);
  std::size_t got = at < text->size() ? std::min(size, text->size() - at) : 0;
  std::memcpy(data, text->data() + at, got);
  return got;
}

void Write(MemoryFileSystem& system, const OpenFile& file, const char* data, std::size_t size) {
  const std::string& name = file.shown;
  MemoryHandle& open = HandleOf(system, file.handle, name);
  if (!open.writable)
    Raise(kDeviceIoError, name, "bad file descriptor");
  ++system.writes_to[name];
  if (++system.writes == system.failing_write)
    Raise(kDiskFull, name, "the disk is full");
  std::string& text = *open.data;
  if (text.size() < open.position + size)
    text.resize(open.position + size);
  text.replace(open.position, size, data, size);
  open.position += size;
}

void Delete(MemoryFileSystem& system, const std::string& name) {
  Lookup at = ResolveFile(system, name);
  if (!at.node)
    Raise(kFileNotFound, at.path, "not found");
  if (DirectoryIsReadOnly(system, at.directory) ||
      (at.node->read_only && !system.rules.deletes_read_only_files))
    RaiseDenied(at.path);
  system.nodes.erase(at.path);
}

Replacement OpenReplacement(MemoryFileSystem& system, const std::string& name) {
  Lookup at = ResolveFile(system, name);
  if (at.node && at.node->read_only)
    RaiseDenied(at.path);
  Replacement replacement;
  replacement.target_name =
      system.rules.replace_names_as_given
          ? std::string(Components(name).back())
          : at.path.substr(at.directory.empty() ? 0 : at.directory.size() + 1);
  replacement.new_name = NewFileName(replacement.target_name);
  replacement.target = Join(at.directory, replacement.target_name);
  // A new file left by a killed run is taken over in whatever letter case
  // it stands, as the system finds it.
  auto left_over = FindEntry(system, at.directory, replacement.new_name);
  replacement.path =
      left_over != system.nodes.end() ? left_over->first : Join(at.directory, replacement.new_name);
  if (system.locked.count(replacement.path))
    Raise(kFileInUse, replacement.path, "in use by another run of dayscan");
  auto left = system.nodes.find(replacement.path);
  if (left != system.nodes.end() && left->second.directory)
    RaiseDirectory(replacement.path);
  replacement.handle =
      NewHandle(system, Create(system, at.directory, replacement.path), true, true);
  system.locked.insert(replacement.path);
  return replacement;
}

// Closes the new file's handle, which ends its lock.
void Release(MemoryFileSystem& system, Replacement& replacement) {
  system.handles.erase(replacement.handle);
  system.locked.erase(replacement.path);
  replacement.handle = kNoHandle;
}

// The new file goes to the old one's name and the old one, where it is
// spelt as that name, to the new file's, as an exchange of the two; one
// spelt otherwise is gone at once.
void Replace(MemoryFileSystem& system, Replacement& replacement) {
  if (system.failing_replaces.count(replacement.target))
    Raise(kDeviceIoError, replacement.target, "input/output error");
  auto from = system.nodes.find(replacement.path);
  if (from == system.nodes.end())
    Raise(kFileNotFound, replacement.path, "not found");
  auto to = system.nodes.find(replacement.target);
  if (to != system.nodes.end() && to->second.directory)
    RaiseDirectory(replacement.target);
  MemoryNode moved = from->second;
  system.nodes.erase(from);
  replacement.placed = Placed::kUndoable;
  std::string directory = ParentOf(replacement.target);
  auto old = FindEntry(system, directory,
                       replacement.target.substr(directory.empty() ? 0 : directory.size() + 1));
  if (old != system.nodes.end() && old->first == replacement.target) {
    system.nodes[replacement.path] = old->second;
    replacement.old_kept = true;
  } else if (old != system.nodes.end()) {
    system.nodes.erase(old);
    replacement.placed = Placed::kForGood;
  }
  system.nodes[replacement.target] = moved;
}

// Whether the file at `path` is the one open on the replacement's handle.
bool HoldsNewFile(MemoryFileSystem& system, const Replacement& replacement,
                  const std::string& path) {
  auto open = system.handles.find(replacement.handle);
  auto at = system.nodes.find(path);
  return open != system.handles.end() && at != system.nodes.end() &&
         at->second.data == open->second.data;
}

void KeepReplaced(MemoryFileSystem& system, Replacement& replacement) {
  if (replacement.old_kept)
    system.nodes.erase(replacement.path);
  replacement.old_kept = false;
  replacement.placed = Placed::kForGood;
  Release(system, replacement);
}

// The old file, or no file, back at the old one's name.
void PutBack(MemoryFileSystem& system, Replacement& replacement) {
  if (!HoldsNewFile(system, replacement, replacement.target))
    return;
  MemoryNode placed = system.nodes[replacement.target];
  if (replacement.old_kept)
    system.nodes[replacement.target] = system.nodes[replacement.path];
  else
    system.nodes.erase(replacement.target);
  system.nodes[replacement.path] = placed;
  replacement.placed = Placed::kNo;
  replacement.old_kept = false;
}

void Discard(MemoryFileSystem& system, Replacement& replacement) {
  if (replacement.placed == Placed::kUndoable)
    PutBack(system, replacement);
  // Only the file this run wrote goes: the name may hold another by now.
  if (replacement.placed == Placed::kNo && HoldsNewFile(system, replacement, replacement.path))
    system.nodes.erase(replacement.path);
  Release(system, replacement);
}

bool SameFile(MemoryFileSystem& system, const std::string& name, const std::string& other) {
  Lookup a = Resolve(system, name);
  Lookup b = Resolve(system, other);
  return a.directory_exists && b.directory_exists && (a.node || a.is_root) &&
         (b.node || b.is_root) && a.path == b.path && a.is_root == b.is_root;
}

}  // namespace

OpenFile MemoryFiles::Open(const std::string& name, OpenMode mode, const std::string&) {
  std::lock_guard<std::mutex> hold(system_.handles_lock);
  Lookup at = Resolve(system_, name);
  if (!at.directory_exists)
    RaiseMissingDirectory(at.path);
  FileHandle handle = dayscan::Open(system_, at, mode);
  return {handle, at.path};
}

std::size_t MemoryFiles::Read(const OpenFile& file, char* data, std::size_t size) {
  return dayscan::Read(system_, file, data, size);
}

std::size_t MemoryFiles::ReadAt(const OpenFile& file, char* data, std::size_t size,
                                std::int64_t offset) {
  return dayscan::ReadAt(system_, file, data, size, offset);
}

void MemoryFiles::Write(const OpenFile& file, const char* data, std::size_t size) {
  dayscan::Write(system_, file, data, size);
}

std::int64_t MemoryFiles::Length(const OpenFile& file) {
  return static_cast<std::int64_t>(HandleOf(system_, file.handle, file.shown).data->size());
}

void MemoryFiles::Sync(const OpenFile& file) {
  HandleOf(system_, file.handle, file.shown);
}

void MemoryFiles::Close(const OpenFile& file) {
  std::lock_guard<std::mutex> hold(system_.handles_lock);
  HandleOf(system_, file.handle, file.shown);
  system_.handles.erase(file.handle);
}

void MemoryFiles::Remove(const std::string& name, const std::string&) {
  Delete(system_, name);
}

Replacement MemoryFiles::NewFile(const std::string& name, const std::string&) {
  std::lock_guard<std::mutex> hold(system_.handles_lock);
  return OpenReplacement(system_, name);
}

void MemoryFiles::Replace(Replacement& replacement) {
  std::lock_guard<std::mutex> hold(system_.handles_lock);
  dayscan::Replace(system_, replacement);
}

void MemoryFiles::KeepReplaced(Replacement& replacement) {
  std::lock_guard<std::mutex> hold(system_.handles_lock);
  dayscan::KeepReplaced(system_, replacement);
}

void MemoryFiles::Discard(Replacement& replacement) {
  std::lock_guard<std::mutex> hold(system_.handles_lock);
  dayscan::Discard(system_, replacement);
}

bool MemoryFiles::SameFile(const std::string& name, const std::string& other, const std::string&) {
  return dayscan::SameFile(system_, name, other);
}

void PutMemoryDirectory(MemoryFileSystem& system, const std::string& path) {
  std::string directory;
  for (std::string_view component : Components(path)) {
    directory = Join(directory, component);
    system.nodes[directory].directory = true;
  }
}

void PutMemoryFile(MemoryFileSystem& system, const std::string& path, std::string_view content) {
  PutMemoryDirectory(system, ParentOf(path));
  MemoryNode& node = system.nodes[path];
  node = MemoryNode{};
  node.data = std::make_shared<std::string>(content);
}

std::string MemoryFileText(const MemoryFileSystem& system, const std::string& path) {
  auto entry = system.nodes.find(path);
  return entry == system.nodes.end() || !entry->second.data ? "" : *entry->second.data;
}

}  // namespace dayscan
