/*
 * Tests StampLog over a leap February and a year's end: the day before 03/01/96 is 02/29/96.
 */
#include "example/log_stamp.h"

#include <gtest/gtest.h>

#include "platform/system/date.h"

namespace dayscan {
namespace {

TEST(LogStampTest, WritesTheDatesAndDosLineEnds) {
  EXPECT_EQ(StampLog("a {TODAY}\nb {YESTERDAY}\r\nc", Date{3, 1, 1996}),
            "a 03/01/96\r\nb 02/29/96\r\nc");
  EXPECT_EQ(StampLog("{YESTERDAY}\n", Date{1, 1, 2000}), "12/31/99\r\n");
}

}  // namespace
}  // namespace dayscan
