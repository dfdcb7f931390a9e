/*
 * Runs TextToNumber over a table of inputs and checks that a number too large for a float raises a
 * Failure carrying kOverflow.
 */
#include "platform/text_to_number.h"

#include <gtest/gtest.h>

#include "platform/failure.h"

namespace dayscan {
namespace {

TEST(TextToNumberTest, ReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    float value;
  } cases[] = {
      {"4", 4},
      {"2.5", 2.5f},
      {"  12 nodes", 12},
      {"1 5", 15},            // blanks between digits are skipped
      {"\t2\r\n0 min, ", 20},
      {"-3", -3},
      {"+7", 7},
      {".5", 0.5f},
      {"1e2", 100},
      {"1E+2x", 100},
      {"1e", 1},              // an exponent without digits is not read
      {"2d1", 20},
      {"", 0},
      {"   ", 0},
      {"nodes 4", 0},
      {"-", 0},
      {".", 0},
  };
  // Exact comparison works because the fractions used, 2.5 and 0.5, have exact binary forms.
  for (const Case& c : cases)
    EXPECT_EQ(TextToNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(TextToNumberTest, OverflowFails) {
  try {
    // 1e40 is finite as a double, so the float limit is what refuses it.
    TextToNumber("1e40");
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code, kOverflow);
  }
}

}  // namespace
}  // namespace dayscan
