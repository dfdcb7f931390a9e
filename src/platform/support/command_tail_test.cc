/*
 * Runs a table of argument lists through both functions, feeding the typed tail of each into the
 * normal one.
 */
#include "platform/support/command_tail.h"

#include <gtest/gtest.h>

#include <vector>

namespace dayscan {
namespace {

TEST(CommandTailTest, JoinsTrimsAndUpperCases) {
  struct Case {
    // The first entry is the program's name, which the join skips; "", "x" after it joins to " x",
    // trimmed to "x".
    std::vector<const char*> args;
    const char* typed;
    const char* tail;
  } cases[] = {
      {{"dayscan"}, "", ""},
      {{"dayscan", "   "}, "", ""},
      {{"dayscan", "  c:\\disp\\today"}, "c:\\disp\\today", "C:\\DISP\\TODAY"},
      {{"dayscan", "/srv/bbs/Today"}, "/srv/bbs/Today", "/SRV/BBS/TODAY"},
      {{"dayscan", "two", "words "}, "two words ", "TWO WORDS "},  // trailing blanks stay
      {{"dayscan", "", "x"}, "x", "X"},
      {{"dayscan", "\xE4\xFCmlaut"}, "\xE4\xFCmlaut", "\xE4\xFCMLAUT"},  // only a to z change
  };
  for (const Case& c : cases) {
    std::string typed = TypedCommandTail(static_cast<int>(c.args.size()), c.args.data());
    EXPECT_EQ(typed, c.typed);
    // The text is already trimmed here, so this checks the capitals rather than the trimming.
    EXPECT_EQ(NormalCommandTail(typed), c.tail);
  }
}

}  // namespace
}  // namespace dayscan
