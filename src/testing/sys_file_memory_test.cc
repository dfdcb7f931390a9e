#include "testing/sys_file_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/support/failure.h"
#include "testing/test_child.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

// A file (or, with no content, a directory) that a case starts with.
struct Entry {
  const char* path;
  const char* content = nullptr;
  bool read_only = false;
};

// A case: the board it starts with, and what the program does on it, told
// as text: lines read, lengths, failure codes.
struct FileCase {
  const char* what;
  std::vector<Entry> board;
  std::function<std::string(Files&)> operation;
};

std::string Outcome(Files& files, const std::function<std::string(Files&)>& operation) {
  try {
    return operation(files);
  } catch (const Failure& failure) {
    CloseAll(files);
    return "failure " + std::to_string(failure.code);
  }
}

std::string ReadLines(Files& files, int channel, const std::string& name) {
  OpenForReading(files, channel, name);
  std::string lines;
  while (!AtEndOfFile(files, channel))
    lines += std::string(ReadLine(files, channel)) + "|";
  CloseChannel(files, channel);
  return lines;
}

std::string WriteLine(Files& files, void (*open)(Files&, int, const std::string&),
                      const std::string& name, const std::string& text) {
  open(files, 5, name);
  Write(files, 5, text, true);
  std::string length = std::to_string(FileLength(files, 5));
  CloseAll(files);
  return length;
}

// Writes a new file for `name` and puts it in place.
std::string ReplaceLine(Files& files, const std::string& name, const std::string& text) {
  std::string length = WriteLine(files, OpenForReplacing, name, text);
  PutInPlace(files, name);
  return length;
}

// The length the probe finds; the probe's channel closed after it.
std::string ProbedLength(Files& files, const std::string& name) {
  std::string length = std::to_string(ProbeFile(files, 1, name).length);
  CloseAll(files);
  return length;
}

// What the disk holds after the case: every name, with a file's text.
std::string RealBoard() {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(".")) {
    std::string name = fs::relative(entry.path(), ".").generic_string();
    names.push_back(entry.is_directory() ? name + "/" : name + "=" + ReadFile(name));
  }
  std::sort(names.begin(), names.end());
  std::string board;
  for (const std::string& name : names)
    board += name + "; ";
  return board;
}

std::string MemoryBoard(const MemoryFileSystem& system) {
  std::string board;
  for (const auto& [name, node] : system.nodes)
    board += node.directory ? name + "/; " : name + "=" + *node.data + "; ";
  return board;
}

std::string RunOnRealFiles(const FileCase& c) {
  for (const Entry& entry : c.board) {
    if (entry.content) {
      std::filesystem::path parent = std::filesystem::path(entry.path).parent_path();
      if (!parent.empty())
        MakeDirectory(parent.string());
      WriteFile(entry.path, entry.content);
    } else {
      MakeDirectory(entry.path);
    }
    if (entry.read_only)
      MakeReadOnly(entry.path);
  }
  Files files;
  std::string outcome = Outcome(files, c.operation);
  return outcome + " -> " + RealBoard();
}

std::string RunInMemory(const FileCase& c) {
  MemoryFileSystem system;
  for (const Entry& entry : c.board) {
    if (entry.content) {
      PutMemoryFile(system, entry.path, entry.content);
    } else {
      PutMemoryDirectory(system, entry.path);
    }
    system.nodes[entry.path].read_only = entry.read_only;
  }
  Files files;
  files.system = std::make_shared<MemoryFiles>(system);
  std::string outcome = Outcome(files, c.operation);
  EXPECT_TRUE(system.handles.empty()) << c.what << ": a handle is left open";
  return outcome + " -> " + MemoryBoard(system);
}

const std::vector<FileCase>& Cases() {
  static const std::vector<FileCase> cases = {
      {"DOS text up to byte 26",
       {{"LOGS/ACTIVITY.001", "one\r\ntwo\nthree\r\n\x1a after"}},
       [](Files& f) { return ReadLines(f, 1, "LOGS\\ACTIVITY.001"); }},
      {"a last line without its end, and its number",
       {{"LOG", "one\r\nlast"}},
       [](Files& f) {
         OpenForReading(f, 1, "LOG");
         std::string lines(ReadLine(f, 1));
         lines += "|" + std::string(ReadLine(f, 1)) + "|" + std::to_string(LineNumber(f, 1));
         lines += AtEndOfFile(f, 1) ? " end" : " more";
         CloseAll(f);
         return lines;
       }},
      {"names in another letter case",
       {{"logs/activity.001", "log\r\n"}},
       [](Files& f) { return ReadLines(f, 1, ".\\logs\\..\\LOGS\\Activity.001"); }},
      {"a missing file", {{"LOGS"}}, [](Files& f) { return ReadLines(f, 1, "LOGS\\NONE"); }},
      {"a missing directory", {}, [](Files& f) { return ReadLines(f, 1, "NODIR\\IN.TXT"); }},
      {"a file as a directory",
       {{"PLAIN", "x"}},
       [](Files& f) { return ProbedLength(f, "PLAIN\\ACTIVITY.001"); }},
      {"a directory read", {{"ADIR"}}, [](Files& f) { return ReadLines(f, 1, "ADIR"); }},
      {"a directory written",
       {{"ADIR"}},
       [](Files& f) { return WriteLine(f, OpenForWriting, "ADIR", "x"); }},
      {"a directory probed", {{"ADIR"}}, [](Files& f) { return ProbedLength(f, "ADIR"); }},
      {"a directory deleted",
       {{"ADIR"}},
       [](Files& f) {
         DeleteFile(f, "ADIR");
         return std::string("deleted");
       }},
      {"a missing file deleted",
       {},
       [](Files& f) {
         DeleteFile(f, "GONE.LOG");
         return std::string("deleted");
       }},
      {"a file deleted in a missing directory",
       {},
       [](Files& f) {
         DeleteFile(f, "NODIR\\GONE.LOG");
         return std::string("deleted");
       }},
      {"a new file in a directory of another letter case",
       {{"srv/disp"}},
       [](Files& f) { return WriteLine(f, OpenForWriting, "SRV\\DISP\\TODAY.BBS", "new"); }},
      {"writing empties the old file",
       {{"OUT.BBS", "old contents\r\n"}},
       [](Files& f) { return WriteLine(f, OpenForWriting, "OUT.BBS", "x"); }},
      {"writing in a missing directory",
       {},
       [](Files& f) { return WriteLine(f, OpenForWriting, "NODIR\\OUT.BBS", "x"); }},
      {"a replaced file, and one left by a killed run",
       {{"disp/today.bbs", "old\r\n"}, {"disp/today.bb$", "left"}},
       [](Files& f) { return ReplaceLine(f, "DISP\\TODAY.BBS", "new"); }},
      {"a new file by replacing", {}, [](Files& f) { return ReplaceLine(f, "TODAY.BBS", "new"); }},
      {"a replaced file written and not put in place",
       {{"TODAY.BBS", "old\r\n"}},
       [](Files& f) {
         std::string length = WriteLine(f, OpenForReplacing, "TODAY.BBS", "new");
         return length + " " + std::to_string(DiscardNewFiles(f));
       }},
      {"a replaced file discarded",
       {{"TODAY.BBS", "old\r\n"}},
       [](Files& f) {
         OpenForReplacing(f, 5, "TODAY.BBS");
         Write(f, 5, "a part", true);
         DiscardChannel(f, 5);
         return std::string("discarded");
       }},
      {"a directory replaced",
       {{"TODAY.BBS"}},
       [](Files& f) { return ReplaceLine(f, "TODAY.BBS", "new"); }},
      {"replacing in a missing directory",
       {},
       [](Files& f) { return ReplaceLine(f, "NODIR\\TODAY.BBS", "new"); }},
      {"a read-only file replaced",
       {{"TODAY.BBS", "old\r\n", true}},
       [](Files& f) { return ReplaceLine(f, "TODAY.BBS", "new"); }},
      {"a read-only file written",
       {{"TODAY.BBS", "old\r\n", true}},
       [](Files& f) { return WriteLine(f, OpenForWriting, "TODAY.BBS", "new"); }},
      {"a read-only file read",
       {{"DAYSCAN.RIP", "template\r\n", true}},
       [](Files& f) {
         OpenForReading(f, 1, "DAYSCAN.RIP");
         std::string seen = std::to_string(FileLength(f, 1));
         seen += " " + std::string(ReadLine(f, 1));
         CloseAll(f);
         return seen;
       }},
      {"a read-only file deleted",
       {{"OLD.RIP", "x", true}},
       [](Files& f) {
         DeleteFile(f, "old.rip");
         return std::string("deleted");
       }},
      {"the probe of a missing, an empty and a full file",
       {{"LOGS/EMPTY.LOG", ""}, {"LOGS/FULL.LOG", "12345"}},
       [](Files& f) {
         return ProbedLength(f, "LOGS\\MISSING.LOG") + " " + ProbedLength(f, "LOGS\\EMPTY.LOG") +
                " " + ProbedLength(f, "logs\\full.log");
       }},
      {"the probe of a missing directory",
       {},
       [](Files& f) { return ProbedLength(f, "NOLOGS\\ACTIVITY.001"); }},
      {"a log deleted while it is read",
       {{"ACTIVITY.001", "first\r\nsecond\r\n"}},
       [](Files& f) {
         OpenForReading(f, 1, "ACTIVITY.001");
         std::string first(ReadLine(f, 1));
         DeleteFile(f, "ACTIVITY.001");
         std::string second(ReadLine(f, 1));
         CloseAll(f);
         return first + " " + second;
       }},
      {"one file under two names, and two files",
       {{"DAYSCAN.RIP", "t"}, {"disp/TODAY.RIP", "r"}},
       [](Files& f) {
         return std::to_string(SameFile(f, "dayscan.rip", "DAYSCAN.RIP")) +
                std::to_string(SameFile(f, "DISP\\TODAY.RIP", "DAYSCAN.RIP")) +
                std::to_string(SameFile(f, "MISSING.RIP", "MISSING.RIP"));
       }},
  };
  return cases;
}

// Whether this user is refused writing to a read-only file, as the board's
// users are; a user who may write to any file (root under wine) is not.
bool ReadOnlyFilesRefuseWriting() {
  ScopedTempDir dir;
  WriteFile("PROBE", "x");
  MakeReadOnly("PROBE");
  return !std::ofstream("PROBE", std::ios::binary | std::ios::app).good();
}

bool HasReadOnlyEntry(const FileCase& c) {
  return std::any_of(c.board.begin(), c.board.end(), [](const Entry& e) { return e.read_only; });
}

// The in-memory file system stands in for the disk only where it gives the
// same results: the same cases on both, compared in full.
TEST(SysFileMemoryTest, TheSameCasesGiveTheSameResultsAsOnTheDisk) {
  // Where this user may write to read-only files, the cases with one run as
  // an unprivileged user, or are left out.
  const ChildLimits unprivileged{.unprivileged = true};
  const bool in_child = CanRunInChild(unprivileged);
  const bool read_only_holds = in_child || ReadOnlyFilesRefuseWriting();
  for (const FileCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    if (HasReadOnlyEntry(c) && !read_only_holds) {
      std::cout << "[ left out ] " << c.what << ": this user may write to read-only files\n";
      continue;
    }
    ScopedTempDir dir;
    std::string on_disk;
    if (in_child) {
      ChildResult child = RunInChild(unprivileged, [&](std::string& report) {
        report = RunOnRealFiles(c);
        return 0;
      });
      ASSERT_TRUE(child.exited);
      on_disk = child.report;
    } else {
      on_disk = RunOnRealFiles(c);
    }
    EXPECT_EQ(RunInMemory(c), on_disk);
  }
}

}  // namespace
}  // namespace dayscan
