#include "platform/support/utf8_text.h"

#include <gtest/gtest.h>

#include <string_view>

namespace dayscan {
namespace {

// Code page 437 text, the box lines and accented letters of a header among
// them, is not taken for UTF-8; every well-formed length is, and a text
// with a malformed sequence is not.
TEST(HoldsUtf8, WellFormedSequencesOnly) {
  struct Case {
    std::string_view what;
    std::string_view text;
    bool utf8;
  } cases[] = {
      {"ASCII", "Welcome to the board", false},
      {"empty", "", false},
      {"code page 437 box lines", "\xC9\xCD\xCD\xCD\xBB \xBA \xC8\xCD\xBC", false},
      {"code page 437 single lines", "\xDA\xC4\xC4\xBF \xC0\xC4\xD9", false},
      {"UTF-8 and a code page 437 letter", "\xE2\x95\x90 Caf\x82", false},
      {"code page 437 letters", "Caf\x82 M\x81nchen \x9C 5", false},
      {"two bytes", "Caf\xC3\xA9", true},
      {"three bytes: a double line", "\xE2\x95\x90\xE2\x95\x90", true},
      {"four bytes", "\xF0\x9F\x99\x82", true},
      {"over-long two bytes", "\xC0\xAF \xC1\xBF", false},
      {"over-long three bytes", "\xE0\x80\xAF", false},
      {"a surrogate", "\xED\xA0\x80", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false},
      {"a lead byte at the end", "abc\xE2\x95", false},
      {"a lead without its second byte", "\xC3 ", false},
      {"a continuation byte alone", "\xA9\xA9", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HoldsUtf8(c.text), c.utf8);
  }
}

// A file is judged by all its lines: one pair of box bytes that happens to
// be well formed does not make a code page 437 header UTF-8.
TEST(Utf8Evidence, AllTheLinesOfAFile) {
  Utf8Evidence header;
  header.Add("\xCD\xBB");  // a double line and its corner
  EXPECT_TRUE(header.HoldsUtf8());
  header.Add("\xC8\xCD\xCD\xBC");
  EXPECT_FALSE(header.HoldsUtf8());
  header.Add("\xE2\x95\x90");
  EXPECT_FALSE(header.HoldsUtf8());

  Utf8Evidence typed;
  typed.Add("Welcome");
  EXPECT_FALSE(typed.HoldsUtf8());
  typed.Add("\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97");
  typed.Add("plain");
  EXPECT_TRUE(typed.HoldsUtf8());
}

}  // namespace
}  // namespace dayscan
