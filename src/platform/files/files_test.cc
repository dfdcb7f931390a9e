#include "platform/files/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/native_path.h"
#include "platform/support/failure.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

// Reads every line of `name` the way the program does: lines while the
// end-of-file test is false.
std::vector<std::string> ReadAllLines(Files& files, const std::string& name) {
  std::vector<std::string> lines;
  OpenForReading(files, 1, name);
  while (!AtEndOfFile(files, 1))
    lines.emplace_back(ReadLine(files, 1));
  CloseChannel(files, 1);
  return lines;
}

TEST(FilesTest, ReadsDosAndUnixLines) {
  struct Case {
    const char* content;
    std::vector<std::string> lines;
  } cases[] = {
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo\n", {"one", "two"}},
      {"one\r\ntwo", {"one", "two"}},  // last line without a line end
      {"one\r\n\r\n\r\n", {"one", "", ""}},
      {"a\rb\r\n", {"a\rb"}},                          // a lone CR is part of the line
      {"one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},  // byte 26 ends the data
      {"\x1A"
       "after",
       {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    WriteFile("FILE.TXT", c.content);
    Files files;
    EXPECT_EQ(ReadAllLines(files, "FILE.TXT"), c.lines) << c.content;
  }
}

TEST(FilesTest, KeepsNulAndHighBytesInLines) {
  ScopedTempDir dir;
  std::string line("a\0b\xFF\x80", 5);
  WriteFile("FILE.TXT", line + "\r\n");
  Files files;
  EXPECT_EQ(ReadAllLines(files, "FILE.TXT"), std::vector<std::string>{line});
}

TEST(FilesTest, ReadsLinesUpToTheLongestWholeAcrossTheBuffer) {
  ScopedTempDir dir;
  // The long lines straddle the 1 MiB boundary of the first read.
  const std::string line(1000, 'b');
  std::string before;
  std::vector<std::string> lines;
  while (before.size() < (1 << 20) - 2000) {
    before += line + "\r\n";
    lines.push_back(line);
  }
  const std::string longest(kLongestLine, 'x');
  Files files;
  WriteFile("FILE.TXT", before + longest + "\r\n" + longest);
  lines.push_back(longest);
  lines.push_back(longest);
  EXPECT_EQ(ReadAllLines(files, "FILE.TXT"), lines);

  for (const std::string& content : {before + longest + "x\r\nend\r\n", longest + "x\r\n",
                                     longest + "x", "short\r\n" + std::string(2 << 20, 'x')}) {
    WriteFile("FILE.TXT", content);
    EXPECT_EQ(FailureCodeOf([&] { ReadAllLines(files, "FILE.TXT"); }), kLineBufferOverflow)
        << content.size();
    CloseAll(files);
  }
}

TEST(FilesTest, ReadingPastTheEndFails) {
  ScopedTempDir dir;
  WriteFile("FILE.TXT", "only\r\n");
  Files files;
  OpenForReading(files, 1, "FILE.TXT");
  EXPECT_EQ(ReadLine(files, 1), "only");
  EXPECT_TRUE(AtEndOfFile(files, 1));
  EXPECT_EQ(FailureCodeOf([&] { ReadLine(files, 1); }), kInputPastEnd);
}

TEST(FilesTest, SkipsPastTheLineHoldingTheNeedle) {
  struct Case {
    std::string content;
    bool found;
    std::string next;  // the line read after the skip, if any
  } cases[] = {
      {"a\r\nxx--yy\r\nheader\r\n", true, "header"},
      {"a\r\nb\r\n", false, ""},
      {"--\r\n", true, ""},                                      // needle on the last line
      {"-\r\n-\r\nlast", false, ""},                             // no match across lines
      {std::string(2 << 20, 'q') + "--\r\nnext", true, "next"},  // past a refill
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    WriteFile("LOG", c.content);
    Files files;
    OpenForReading(files, 1, "LOG");
    EXPECT_EQ(SkipPastLineContaining(files, 1, "--"), c.found) << c.content.substr(0, 20);
    if (!c.next.empty())
      EXPECT_EQ(ReadLine(files, 1), c.next);
    else
      EXPECT_TRUE(AtEndOfFile(files, 1));
  }
}

TEST(FilesTest, FindsNeedleSplitAcrossReads) {
  ScopedTempDir dir;
  // The needle straddles the 1 MiB boundary of the first read.
  std::string content((1 << 20) - 3, 'x');
  content += "------\r\nheader\r\n";
  WriteFile("LOG", content);
  Files files;
  OpenForReading(files, 1, "LOG");
  EXPECT_TRUE(SkipPastLineContaining(files, 1, "------"));
  EXPECT_EQ(ReadLine(files, 1), "header");
}

TEST(FilesTest, WritesLinesWithCrLf) {
  ScopedTempDir dir;
  Files files;
  OpenForWriting(files, 5, "OUT.BBS");
  Write(files, 5, "one", true);
  Write(files, 5, "tw", false);
  Write(files, 5, "o", true);
  Write(files, 5, "unfinished", false);
  CloseAll(files);
  EXPECT_EQ(ReadFile("OUT.BBS"), "one\r\ntwo\r\nunfinished");
}

// Readers of the name see the old file until the new one is whole and put
// in place; a new file left by a run that was killed is taken over.
TEST(FilesTest, ReplacingPutsTheNewFileInPlaceOnlyWhenAsked) {
  ScopedTempDir dir;
  MakeDirectory("sub");
  struct Case {
    const char* name;      // as the program names it
    const char* path;      // as the system does
    const char* new_file;  // where the new file is written first
    const char* old_content;
  } cases[] = {
      {"OUT.BBS", "OUT.BBS", "OUT.BB$", "old contents\r\n"},
      {"NEW.RIP", "NEW.RIP", "NEW.RI$", nullptr},
      {"SUB\\OUT.BBS", "sub/OUT.BBS", "sub/OUT.BB$", "old\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.old_content)
      WriteFile(c.path, c.old_content);
    WriteFile(c.new_file, "left by a run that was killed, and longer than the new text");
    Files files;
    OpenForReplacing(files, 5, c.name);
    Write(files, 5, "new", true);
    CloseAll(files);
    EXPECT_EQ(FileExists(c.path), c.old_content != nullptr);
    if (c.old_content) {
      EXPECT_EQ(ReadFile(c.path), c.old_content);
    }
    EXPECT_EQ(ReadFile(c.new_file), "new\r\n");
    // Read back through its own descriptor before it is in place.
    OpenWrittenForReading(files, 3, c.name);
    EXPECT_EQ(ReadLine(files, 3), "new");
    CloseChannel(files, 3);
    PutInPlace(files, c.name);
    EXPECT_EQ(ReadFile(c.path), "new\r\n");
    EXPECT_FALSE(FileExists(c.new_file));
  }
}

// Every end of the run but a new file put in place leaves the old file:
// one still being written, one written to its end, one discarded.
TEST(FilesTest, AnyOtherEndLeavesTheOldFile) {
  ScopedTempDir dir;
  WriteFile("OUT.BBS", "old\r\n");
  {
    Files files;
    OpenForReplacing(files, 5, "OUT.BBS");
    Write(files, 5, "heading only", true);
  }
  {
    Files files;
    OpenForReplacing(files, 5, "OUT.BBS");
    Write(files, 5, "whole", true);
    CloseAll(files);
  }
  Files files;
  OpenForReplacing(files, 5, "OUT.BBS");
  Write(files, 5, "a part", true);
  DiscardChannel(files, 5);
  DiscardChannel(files, 5);  // not open
  EXPECT_FALSE(DiscardNewFiles(files));
  EXPECT_EQ(ReadFile("OUT.BBS"), "old\r\n");
  EXPECT_EQ(DirectoryListing(), std::vector<std::string>{"./OUT.BBS"});
  EXPECT_FALSE(IsOpen(files, 5));
}

// One run at a time writes a bulletin: another waits while the first holds
// its new file, whether being written or written and not yet in place.
// Two bulletins in one directory never meet.
TEST(FilesTest, ASecondRunOfTheSameBulletinFindsItInUse) {
  ScopedTempDir dir;
  WriteFile("TODAY.BBS", "old\r\n");
  Files first;
  OpenForReplacing(first, 5, "TODAY.BBS");
  Write(first, 5, "first", true);
  Files second;
  EXPECT_EQ(FailureCodeOf([&] { OpenForReplacing(second, 5, "TODAY.BBS"); }), kFileInUse);
  Files other;
  OpenForReplacing(other, 5, "OTHER.BBS");
  CloseAll(first);
  EXPECT_EQ(FailureCodeOf([&] { OpenForReplacing(second, 5, "TODAY.BBS"); }), kFileInUse);
  EXPECT_EQ(ReadFile("TODAY.BB$"), "first\r\n");  // untouched by the second
  PutInPlace(first, "TODAY.BBS");
  // The first run has let go: the second takes a new file of its own.
  OpenForReplacing(second, 5, "TODAY.BBS");
  Write(second, 5, "second", true);
  CloseAll(second);
  PutInPlace(second, "TODAY.BBS");
  EXPECT_EQ(ReadFile("TODAY.BBS"), "second\r\n");
  DiscardNewFiles(other);
  EXPECT_EQ(DirectoryListing(), std::vector<std::string>{"./TODAY.BBS"});
}

TEST(FilesTest, ReplacingKeepsPermissionsAndTrustedLinks) {
  namespace fs = std::filesystem;
  ScopedTempDir dir;
  for (fs::perms mode : {fs::perms(0644), fs::perms(0600), fs::perms(0640)}) {
    WriteFile("OUT.BBS", "old\r\n");
    fs::permissions("OUT.BBS", mode);
    if (fs::status("OUT.BBS").permissions() != mode)
      GTEST_SKIP() << "the file system keeps no permission bits";
    Files files;
    OpenForReplacing(files, 5, "OUT.BBS");
    CloseAll(files);
    PutInPlace(files, "OUT.BBS");
    EXPECT_EQ(fs::status("OUT.BBS").permissions(), mode) << static_cast<int>(mode);
  }

  MakeDirectory("disp");
  WriteFile("disp/today.txt", "old\r\n");
  std::error_code error;
  fs::create_symlink("disp/today.txt", "LINK.BBS", error);
  if (error)
    GTEST_SKIP() << "no symbolic links here: " << error.message();
  Files files;
  OpenForReplacing(files, 5, "LINK.BBS");
  Write(files, 5, "new", true);
  EXPECT_TRUE(FileExists("disp/today.tx$"));
  CloseAll(files);
  PutInPlace(files, "LINK.BBS");
  EXPECT_TRUE(fs::is_symlink("LINK.BBS"));
  EXPECT_EQ(ReadFile("disp/today.txt"), "new\r\n");
  EXPECT_FALSE(FileExists("disp/today.tx$"));
}

// A caller's viewer, or the board, may hold the old file open for reading
// (on Windows without letting it be replaced): the replace is attempted
// again, as a file in use is.
TEST(FilesTest, ReplacingAFileHeldOpenForReading) {
  ScopedTempDir dir;
  WriteFile("OUT.BBS", "old\r\n");
  auto reader = std::make_unique<std::ifstream>("OUT.BBS", std::ios::binary);
  ASSERT_TRUE(reader->good());
  Files files;
  int refusals = 0;
  RetryScope retry(files, {.refused_attempts = 3, .in_use_attempts = 3});
  files.wait_to_retry = [&](const Failure&, int, const RetryPolicy&) {
    ++refusals;
    reader.reset();  // the caller's viewer lets go
  };
  OpenForReplacing(files, 5, "OUT.BBS");
  Write(files, 5, "new", true);
  CloseAll(files);
  PutInPlace(files, "OUT.BBS");
  EXPECT_LE(refusals, 1);
  EXPECT_EQ(ReadFile("OUT.BBS"), "new\r\n");
  EXPECT_EQ(DirectoryListing(), std::vector<std::string>{"./OUT.BBS"});
}

TEST(FilesTest, OpeningForWritingEmptiesAnExistingFile) {
  ScopedTempDir dir;
  WriteFile("OUT.BBS", "old contents\r\n");
  Files files;
  OpenForWriting(files, 5, "OUT.BBS");
  CloseAll(files);
  EXPECT_EQ(ReadFile("OUT.BBS"), "");
}

// The probe opens a name once and reads it there: it creates nothing and
// deletes nothing, an empty file included.
TEST(FilesTest, ProbeNeitherCreatesNorDeletes) {
  ScopedTempDir dir;
  Files files;
  EXPECT_EQ(ProbeFile(files, 1, "MISSING.LOG").length, 0);
  EXPECT_FALSE(FileExists("MISSING.LOG"));
  EXPECT_FALSE(IsOpen(files, 1));

  WriteFile("EMPTY.LOG", "");
  EXPECT_EQ(ProbeFile(files, 1, "EMPTY.LOG").length, 0);
  EXPECT_TRUE(FileExists("EMPTY.LOG"));
  EXPECT_FALSE(IsOpen(files, 1));

  WriteFile("FULL.LOG", "12345\r\n");
  EXPECT_EQ(ProbeFile(files, 1, "FULL.LOG").length, 7);
  ASSERT_TRUE(IsOpen(files, 1));
  EXPECT_EQ(ReadLine(files, 1), "12345");
  CloseAll(files);
  EXPECT_EQ(ReadFile("FULL.LOG"), "12345\r\n");
}

TEST(FilesTest, SortsRefusedAccessFromMissingDirectory) {
  ScopedTempDir dir;
  MakeDirectory("ADIR");
  MakeDirectory("sub");
  WriteFile("PLAIN", "x");
  struct Case {
    std::function<void(Files&)> operation;
    int code;
    const char* what;
  } cases[] = {
      {[](Files& f) { OpenForWriting(f, 5, "NODIR\\OUT.BBS"); }, kPathNotFound, "write, no dir"},
      {[](Files& f) { OpenForReading(f, 1, "NODIR\\IN.TXT"); }, kPathNotFound, "read, no dir"},
      {[](Files& f) { OpenForReading(f, 1, "SUB\\IN.TXT"); }, kFileNotFound, "read, no file"},
      {[](Files& f) { ProbeFile(f, 1, "NODIR\\ACTIVITY.001"); }, kPathNotFound, "probe, no dir"},
      {[](Files& f) { ProbeFile(f, 1, "PLAIN\\ACTIVITY.001"); }, kPathNotFound, "file as dir"},
      {[](Files& f) { OpenForWriting(f, 5, "ADIR"); }, kAccessRefused, "write a directory"},
      {[](Files& f) { OpenForReplacing(f, 5, "ADIR"); }, kAccessRefused, "replace a directory"},
      {[](Files& f) { OpenForReplacing(f, 5, "NODIR\\OUT.BBS"); }, kPathNotFound,
       "replace, no dir"},
      {[](Files& f) { OpenForReading(f, 1, "ADIR"); }, kBadFileMode, "read a directory"},
      {[](Files& f) { ProbeFile(f, 1, "ADIR"); }, kBadFileMode, "probe a directory"},
      {[](Files& f) { DeleteFile(f, "ADIR"); }, kAccessRefused, "delete a directory"},
  };
  for (const Case& c : cases) {
    Files files;
    EXPECT_EQ(FailureCodeOf([&] { c.operation(files); }), c.code) << c.what;
  }
}

// A refused access is attempted again, with a wait in between, as often as
// the policy says, and raised at its bound.
TEST(FilesTest, RetriesARefusedAccessWithinThePolicysBound) {
  ScopedTempDir dir;
  MakeDirectory("OUT.BBS");
  Files files;
  std::vector<int> waits;
  files.wait_to_retry = [&](const Failure&, int attempt, const RetryPolicy&) {
    waits.push_back(attempt);
    if (attempt == 2)
      std::filesystem::remove("OUT.BBS");  // the sysop mends it meanwhile
  };
  {
    RetryScope retry(files, {.refused_attempts = 5});
    OpenForWriting(files, 5, "OUT.BBS");
    EXPECT_EQ(waits, (std::vector<int>{1, 2}));
    EXPECT_TRUE(IsOpen(files, 5));
    CloseAll(files);
  }

  MakeDirectory("ADIR");
  waits.clear();
  {
    RetryScope retry(files, {.refused_attempts = 3});
    EXPECT_EQ(FailureCodeOf([&] { OpenForWriting(files, 5, "ADIR"); }), kAccessRefused);
    EXPECT_EQ(waits, (std::vector<int>{1, 2}));
  }
  // Out of the scope, the policy before it: none.
  waits.clear();
  EXPECT_EQ(FailureCodeOf([&] { OpenForWriting(files, 5, "ADIR"); }), kAccessRefused);
  EXPECT_TRUE(waits.empty());
}

// A stretch's policy lasts as long as its scope, however the stretch ends,
// and the wait is told which policy attempts again: the last file work
// after a stretch that attempts nothing again attempts as its own policy
// says, and the stretch around both attempts as before once they end.
TEST(FilesTest, EachStretchAttemptsAsItsOwnPolicySays) {
  ScopedTempDir dir;
  MakeDirectory("ADIR");
  Files files;
  std::vector<std::string> waits;
  files.wait_to_retry = [&](const Failure&, int, const RetryPolicy& policy) {
    waits.push_back(policy.told ? "told" : "quiet");
  };
  auto refused_open = [&] {
    EXPECT_EQ(FailureCodeOf([&] { OpenForWriting(files, 5, "ADIR"); }), kAccessRefused);
  };
  RetryScope run(files, {.refused_attempts = 2, .told = true});
  try {
    RetryScope never(files, {});
    refused_open();
    {
      RetryScope quietly(files, {.refused_attempts = 3});
      refused_open();
    }
    refused_open();
    RaiseFailure(kDeviceIoError, "the stretch ends by a failure");
  } catch (const Failure&) {
  }
  refused_open();
  EXPECT_EQ(waits, (std::vector<std::string>{"quiet", "quiet", "told"}));
}

TEST(FilesTest, ResolvesNamesRegardlessOfLetterCase) {
  ScopedTempDir dir;
  MakeDirectory("srv/bbs/disp");
  MakeDirectory("logs");
  WriteFile("logs/activity.001", "log\r\n");
  Files files;

  // An upper-cased command tail creates its file in the lower-case directory.
  OpenForWriting(files, 5, "SRV/BBS/DISP/TODAY.BBS");
  CloseAll(files);
  EXPECT_TRUE(FileExists("srv/bbs/disp/TODAY.BBS"));

  EXPECT_EQ(ReadAllLines(files, "LOGS\\ACTIVITY.001"), std::vector<std::string>{"log"});
  EXPECT_EQ(ReadAllLines(files, ".\\logs\\..\\LOGS\\Activity.001"),
            std::vector<std::string>{"log"});
}

TEST(FilesTest, ExactNameWinsOverOnesInOtherLetterCase) {
  ScopedTempDir dir;
  WriteFile("Exact", "exact\r\n");
  WriteFile("EXACT", "upper\r\n");
  if (ReadFile("Exact") == ReadFile("EXACT"))
    GTEST_SKIP() << "the file system ignores letter case: both names are one file";
  Files files;
  EXPECT_EQ(ReadAllLines(files, "EXACT"), std::vector<std::string>{"upper"});
  EXPECT_EQ(ReadAllLines(files, "Exact"), std::vector<std::string>{"exact"});
}

// The spelling typed wins over the name in capitals, for a file and for
// the directories on its way; a new file is named in capitals.
TEST(FilesTest, SpellingTypedComesFirst) {
  ScopedTempDir dir;
  MakeDirectory("Disp");
  MakeDirectory("DISP");
  if (FileExists("disp"))
    GTEST_SKIP() << "the file system ignores letter case";
  WriteFile("Disp/today.BBS", "typed\r\n");
  WriteFile("Disp/TODAY.BBS", "capitals\r\n");
  WriteFile("DISP/TODAY.BBS", "other directory\r\n");
  Files files;
  files.typed_tail = "Disp\\today";
  EXPECT_EQ(ReadAllLines(files, "DISP\\TODAY.BBS"), std::vector<std::string>{"typed"});
  EXPECT_EQ(NativePath("DISP\\TODAY.RIP", files.typed_tail), "Disp/TODAY.RIP");
  // A file beside it.
  EXPECT_EQ(NativePath("DISP\\OTHER.TMP", files.typed_tail), "Disp/OTHER.TMP");
  EXPECT_EQ(NativePath("DISPLAY.BBS", files.typed_tail), "DISPLAY.BBS");
  // A directory that is not there keeps the spelling typed.
  EXPECT_EQ(NativePath("DISP\\NEW\\TODAY.BBS", "Disp\\new\\today"), "Disp/new/TODAY.BBS");
  files.typed_tail = "";
  EXPECT_EQ(ReadAllLines(files, "DISP\\TODAY.BBS"), std::vector<std::string>{"other directory"});
}

// The line number of the line read last, also far into a file that has
// gone through the buffer many times over.
TEST(FilesTest, LineNumberOfTheLineReadLast) {
  ScopedTempDir dir;
  std::string text;
  for (int line = 1; line <= 200000; ++line)
    text += (line == 150000 ? "MARK line " : "some line ") + std::to_string(line) + "\r\n";
  WriteFile("LOG", text);
  Files files;
  OpenForReading(files, 1, "LOG");
  EXPECT_EQ(LineNumber(files, 1), 0);  // nothing read yet
  ReadLine(files, 1);
  ReadLine(files, 1);
  EXPECT_EQ(LineNumber(files, 1), 2);
  ASSERT_TRUE(SkipPastLineContaining(files, 1, "MARK"));
  EXPECT_EQ(LineNumber(files, 1), 0);  // read over, not read
  EXPECT_EQ(ReadLine(files, 1), "some line 150001");
  EXPECT_EQ(LineNumber(files, 1), 150001);
  CloseAll(files);
}

TEST(FilesTest, ChannelMisuseFails) {
  ScopedTempDir dir;
  WriteFile("A", "a\r\n");
  Files files;
  OpenForReading(files, 1, "A");
  EXPECT_EQ(FailureCodeOf([&] { OpenForReading(files, 1, "A"); }), kFileAlreadyOpen);
  EXPECT_NE(FailureCodeOf([&] { ReadLine(files, 2); }), 0);
  CloseAll(files);
  CloseAll(files);  // nothing open is nothing to do
}

}  // namespace
}  // namespace dayscan
