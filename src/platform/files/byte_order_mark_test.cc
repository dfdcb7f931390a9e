/*
 * Checks at two levels that a leading byte-order mark leaves no trace. The first test opens small
 * files on channel 1, skips the mark and compares the lines that remain. The second runs the whole
 * program on one board without marks and then with them, and compares the bulletins. Each round
 * has its own temporary directory.
 */
#include "platform/files/byte_order_mark.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/files/files.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

constexpr char kMark[] = "\xEF\xBB\xBF";

TEST(ByteOrderMarkTest, OnlyAWholeMarkAtTheStartIsPassedOver) {
  // The literal is split after \x1A because the hex escape would otherwise take in the "af" of
  // "after". Byte 26 still ends the text once the mark is passed, so that case gives no lines.
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {std::string(kMark) + "one\r\ntwo\r\n", {"one", "two"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {std::string(kMark), {}},
      {std::string(kMark) + "\x1A"
                            "after",
       {}},
      {std::string(kMark) + kMark + "one\r\n", {std::string(kMark) + "one"}},  // one mark only
      {"\xEF\xBB"
       "one\r\n",
       {"\xEF\xBB"
        "one"}},                                                              // not a whole mark
      {"one " + std::string(kMark) + "\r\n", {"one " + std::string(kMark)}},  // not at the start
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    ScopedTempDir dir;
    WriteFile("FILE.TXT", c.content);
    Files files;
    OpenForReading(files, 1, "FILE.TXT");
    SkipByteOrderMark(files, 1);
    std::vector<std::string> lines;
    // The end is tested before each read, so a file holding only the mark gives an empty list.
    while (!AtEndOfFile(files, 1))
      lines.emplace_back(ReadLine(files, 1));
    CloseChannel(files, 1);
    EXPECT_EQ(lines, c.lines);
  }
}

// A board whose colour codes, settings, header and RIP template were saved
// by an editor that puts the mark first gives the bulletins, byte for byte,
// of the same board without it.
TEST(ByteOrderMarkTest, BulletinsOfABoardWithMarksAreThoseWithout) {
  const std::string texts[][2] = {
      {"Dayscan.Dat", NumberedColourCodes()},
      {"DAYSCAN.CFG", SettingsFile("LOGS", "1")},
      {"DAYSCAN.HDR", "@0E@WELCOME TO THE BOARD\r\n"},
      {"DAYSCAN.RIP", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n"},
  };
  std::string bulletins[2];
  for (const std::string mark : {"", kMark}) {
    ScopedTempDir dir;
    for (const auto& [name, text] : texts)
      WriteFile(name, mark + text);
    MakeDirectory("LOGS");
    // The log is written without a mark in both rounds; only the files in `texts` vary.
    WriteFile("LOGS/ACTIVITY.001",
              "----------------------------------------\r\n"
              "08:15 NIGHT OWL [2] - SPRINGFIELD, IL at 14400 on 06/14/94 "
              "08:15:09\r\n"
              "08:38 Logged: 23 min, was online 23 min\r\n");
    Console console;
    ASSERT_EQ(RunInProcess(console, "today"), 0) << mark.size();
    bulletins[mark.empty() ? 0 : 1] =
        ReadFile("TODAY.BBS") + "\n--- RIP ---\n" + ReadFile("TODAY.RIP");
  }
  // Two bulletins that both lacked the call would also be equal, so the unmarked one must first
  // show the caller and the heading.
  EXPECT_NE(bulletins[0].find("NIGHT OWL"), std::string::npos);
  EXPECT_NE(bulletins[0].find("<1>#   Caller"), std::string::npos);
  EXPECT_EQ(bulletins[1], bulletins[0]);
}

}  // namespace
}  // namespace dayscan
