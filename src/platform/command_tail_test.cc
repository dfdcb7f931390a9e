/*
 * Tests CommandTail, and NormalCommandTail through it, on a table of argument lists.
 */
#include "platform/command_tail.h"

#include <gtest/gtest.h>

#include <vector>

namespace dayscan {
namespace {

TEST(CommandTailTest, JoinsTrimsAndUpperCases) {
  // `args` starts with the program's name, as argv does. An empty argument still gets its joining
  // blank: "" and "x" give " x", trimmed to "X".
  struct Case {
    std::vector<const char*> args;
    const char* tail;
  } cases[] = {
      {{"dayscan"}, ""},
      {{"dayscan", "   "}, ""},
      {{"dayscan", "  c:\\disp\\today"}, "C:\\DISP\\TODAY"},
      {{"dayscan", "/srv/bbs/Today"}, "/SRV/BBS/TODAY"},
      {{"dayscan", "two", "words "}, "TWO WORDS "},   // trailing blanks stay
      {{"dayscan", "", "x"}, "X"},
      {{"dayscan", "\xE4\xFCmlaut"}, "\xE4\xFCMLAUT"},  // only a to z change
  };
  for (const Case& c : cases)
    EXPECT_EQ(CommandTail(static_cast<int>(c.args.size()), c.args.data()), c.tail);
}

}  // namespace
}  // namespace dayscan
