/*
 * Checks the top of the bulletin and the line for a day without calls by reading back the finished
 * file. WriteBulletinHeading opens the bulletin itself, while WriteNoCallsLine needs it open
 * already, so only that test calls OpenBulletin first.
 */
#include "bulletin/bulletin_heading.h"

#include <gtest/gtest.h>
#include <string>

#include <cstdio>

#include "bulletin/bulletin_test_util.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

const std::string kHeadingAndRule =
    "\r\n<1>#   Caller            From                  Call  Baud  Time Msgs Ups Dns "
    "Flags\r\n<2>" +
    Rule(79) + "\r\n";

TEST(WriteBulletinHeading, HeaderFileLines) {
  struct Case {
    const char* what;
    const char* header;  // nullptr: no header file
    std::string lines;   // what comes before the blank line
    bool header_kept;
  };
  // An empty header has length 0 and is not opened for reading; one holding only byte 26 is opened
  // but yields no line. The text after \x1A must not begin with a hexadecimal digit, which the
  // escape would take in.
  const Case cases[] = {
      {"no header file", nullptr, "", false},
      {"an empty header file is passed over and left", "", "", true},
      {"lines copied", "Welcome\r\n  to the board  \r\n", "Welcome\r\n  to the board  \r\n", true},
      {"last line without a line end", "one\r\ntwo", "one\r\ntwo\r\n", true},
      {"lines ending in LF alone", "one\ntwo\n", "one\r\ntwo\r\n", true},
      {"an empty line kept", "one\r\n\r\ntwo\r\n", "one\r\n\r\ntwo\r\n", true},
      {"the end marker ends the file", "one\r\n\x1Aignored\r\n", "one\r\n", true},
      {"only the end marker", "\x1A", "", true},
  };
  ScopedTempDir dir;
  for (const Case& c : cases) {
    if (c.header)
      WriteFile(kHeaderFile, c.header);
    BulletinRun test;
    WriteBulletinHeading(test.run);
    EXPECT_EQ(ClosedBulletin(test.run), c.lines + kHeadingAndRule) << c.what;
    EXPECT_EQ(FileExists(kHeaderFile), c.header_kept) << c.what;
    if (c.header_kept) {
      EXPECT_EQ(ReadFile(kHeaderFile), c.header) << c.what;
    }
    // Keeps one case's header out of the next; where there was none, the failed removal is
    // ignored.
    std::remove(kHeaderFile);
  }
}

TEST(WriteNoCallsLine, OnlyWhenNobodyWasListed) {
  const std::string no_calls_line =
      "<18>" + std::string(11, ' ') + "No Calls Have Been Received. You Are The First Caller!\r\n";
  ScopedTempDir dir;
  for (float calls : {0.0f, 1.0f}) {
    BulletinRun test;
    test.run.totals.Calls = calls;
    OpenBulletin(test.run);
    WriteNoCallsLine(test.run);
    // With one call the bulletin was opened but got no line, so it reads back empty.
    EXPECT_EQ(ClosedBulletin(test.run), calls == 0 ? no_calls_line : "") << calls << " calls";
  }
}

}  // namespace
}  // namespace dayscan
