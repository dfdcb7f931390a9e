/*
 * Renders each bulletin text with RenderBulletin and compares the whole list of pages, so a wrong
 * page cut shows as well as a wrong byte.
 */
#include "bulletin/bulletin_view.h"

#include <gtest/gtest.h>

namespace dayscan {
namespace {

// The code's first digit, 1, is the background (44); its second, E or 14, is the bright foreground
// (93).
constexpr char kYellowOnBlue[] = "\x1b[0;93;44m";  // "@1E@"
constexpr char kWhiteOnBlue[] = "\x1b[0;97;44m";   // "@1F@"
constexpr char kLightGrey[] = "\x1b[0;37;40m";     // "@07@"
// Added once, to the last page only, so an empty bulletin is one page holding nothing else.
constexpr char kReset[] = "\x1b[0m";
constexpr char kHorizontal[] = "\xE2\x94\x80";     // byte 196
constexpr char kRoot[] = "\xE2\x88\x9A";           // byte 251
constexpr char kLeftArrow[] = "\xE2\x86\x90";      // byte 27

TEST(BulletinViewTest, TurnsCodesIntoColoursAndBytesIntoGlyphs) {
  struct Case {
    std::string bulletin;
    std::vector<std::string> pages;
  } cases[] = {
      {"@1F@Hi\r\n", {std::string(kWhiteOnBlue) + "Hi\r\n" + kReset}},
      {"@1e@x@07@\xC4\xFB", {std::string(kYellowOnBlue) + "x" + kLightGrey + kHorizontal + kRoot + kReset}},
      {"@X1@ @0@ a@b", {std::string("@X1@ @0@ a@b") + kReset}},  // not colour codes
      {"\x1B[2J\n", {std::string(kLeftArrow) + "[2J\r\n" + kReset}},  // no escape gets through
      {"one\r\n@PAUSE@\r\ntwo", {"one\r\n", std::string("\r\ntwo") + kReset}},
      {"", {kReset}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RenderBulletin(c.bulletin), c.pages) << c.bulletin;
}

}  // namespace
}  // namespace dayscan
