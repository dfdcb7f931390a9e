#include "platform/support/text_to_number.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/support/failure.h"

namespace dayscan {
namespace {

TEST(TextToNumberTest, ReadsTheLeadingNumber) {
  struct Case {
    std::string_view text;
    float value;
  } cases[] = {
      {"4", 4},
      {"2.5", 2.5f},
      {"  12 nodes", 12},
      {"1 5", 15},  // blanks between digits are skipped
      {"\t2\r\n0 min, ", 20},
      {"-3", -3},
      {"+7", 7},
      {".5", 0.5f},
      {"1e2", 100},
      {"1E+2x", 100},
      {"1e", 1},  // an exponent without digits is not read
      {"2d1", 20},
      {"- 1 . 5 e - 1", -0.15f},  // blanks anywhere, the exponent's too
      {"1e+", 1},
      {"1 e x", 1},
      {std::string_view("3\0"
                        "4",
                        3),
       3},  // a NUL ends the number like any other byte
      {"", 0},
      {"   ", 0},
      {"nodes 4", 0},
      {"-", 0},
      {".", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TextToNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(TextToNumberTest, ReadsThousandsOfDigitsWhole) {
  EXPECT_EQ(TextToNumber(std::string(5000, '0') + "7 nodes"), 7);
  EXPECT_EQ(TextToNumber("0." + std::string(3000, '0') + "1e3001"), 1);
  EXPECT_EQ(TextToNumber(std::string(2000, '1') + " " + "e-1995"), 11111.111f);
}

TEST(TextToNumberTest, OverflowFails) {
  try {
    TextToNumber("1e40");
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code, kOverflow);
  }
}

}  // namespace
}  // namespace dayscan
