#include "platform/console/terminal_style.h"

#include <gtest/gtest.h>
#include <cstdint>

#include <map>
#include <string>

#include "platform/support/cp437.h"

namespace dayscan {

namespace {

struct StyleCase {
  const char* name;
  // A variable left out of the map is looked up as nullptr, while one mapped to "" is set but
  // empty.
  std::map<std::string, std::string> environment;
  bool escapes;
  bool utf8;
  bool colours;
};

TEST(TerminalStyleTest, FromTheEnvironment) {
  const StyleCase cases[] = {
      {"a UTF-8 terminal", {{"TERM", "xterm"}, {"LANG", "en_US.UTF-8"}}, true, true, true},
      {"nothing set", {}, false, false, true},
      {"TERM dumb", {{"TERM", "dumb"}, {"LANG", "C.UTF-8"}}, false, true, true},
      {"TERM empty", {{"TERM", ""}, {"LANG", "C.UTF-8"}}, false, true, true},
      {"the C locale", {{"TERM", "xterm"}, {"LANG", "C"}}, true, false, true},
      {"a Latin-1 locale", {{"TERM", "xterm"}, {"LANG", "de_DE.ISO-8859-1"}}, true, false, true},
      {"utf8 in small letters, a modifier",
       {{"TERM", "xterm"}, {"LANG", "de_DE.utf8@euro"}},
       true,
       true,
       true},
      {"LC_ALL before LANG",
       {{"TERM", "xterm"}, {"LC_ALL", "C"}, {"LANG", "C.UTF-8"}},
       true,
       false,
       true},
      {"LC_CTYPE before LANG",
       {{"TERM", "xterm"}, {"LC_CTYPE", "C.UTF-8"}, {"LANG", "C"}},
       true,
       true,
       true},
      {"an empty LC_ALL is passed over",
       {{"TERM", "xterm"}, {"LC_ALL", ""}, {"LANG", "C.UTF-8"}},
       true,
       true,
       true},
      {"NO_COLOR", {{"TERM", "xterm"}, {"LANG", "C.UTF-8"}, {"NO_COLOR", "1"}}, true, true, false},
      {"NO_COLOR empty",
       {{"TERM", "xterm"}, {"LANG", "C.UTF-8"}, {"NO_COLOR", ""}},
       true,
       true,
       true},
  };
  for (const StyleCase& c : cases) {
    // The expectations below are shared by the whole table, so the trace tells which case failed.
    SCOPED_TRACE(c.name);
    TerminalStyle style = StyleFromEnvironment([&](const char* name) -> const char* {
      auto found = c.environment.find(name);
      // The pointer leads into the case's own map, so it stays valid throughout the call.
      return found == c.environment.end() ? nullptr : found->second.c_str();
    });
    EXPECT_EQ(style.escapes, c.escapes);
    EXPECT_EQ(style.utf8, c.utf8);
    EXPECT_EQ(style.colours, c.colours);
  }
}

// Every byte has a printable ASCII stand-in, the box lines and blocks ones
// that keep the screen's shape.
TEST(TerminalStyleTest, StandInsArePrintableAscii) {
  // An int counter can reach 256 and end the loop; an 8-bit one would wrap to 0.
  for (int byte = 0; byte < 256; ++byte) {
    char stand_in = Cp437StandIn(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(stand_in >= 32 && stand_in < 127) << byte;
    // Printable ASCII stands for itself: 65 stays 'A'.
    if (byte >= 32 && byte < 127) {
      EXPECT_EQ(stand_in, byte);
    }
  }
  EXPECT_EQ(Cp437ToAscii("\xDA\xC4\xBF\xB3\xC0\xD9\xDB\xDC\xDF\xC9\xCD\xBA"), "+-+|++###+=|");
  // The literal is split because "b" and "e" are hex digits and would extend the \x9A escape.
  EXPECT_EQ(Cp437ToAscii("caf\x82 \x9A"
                         "ber"),
            "cafe Uber");
}

}  // namespace

}  // namespace dayscan
