#include "bulletin/bulletin_view.h"

#include <fstream>
#include <sstream>

#include "platform/cp437.h"
#include "platform/terminal.h"
#include "platform/terminal_render.h"

namespace dayscan {

namespace {

constexpr std::string_view kPauseCode = "@PAUSE@";
constexpr char kResetColours[] = "\x1b[0m";

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

// The colours of a code "@XY@" at the start of `text`, or false.
bool ReadColourCode(std::string_view text, int* fore, int* back) {
  if (text.size() < 4 || text[0] != '@' || text[3] != '@')
    return false;
  int high = HexDigit(text[1]);
  int low = HexDigit(text[2]);
  if (high < 0 || low < 0)
    return false;
  *back = high & 7;
  *fore = low;
  return true;
}

}  // namespace

std::vector<std::string> RenderBulletin(std::string_view bulletin) {
  std::vector<std::string> pages(1);
  std::size_t at = 0;
  while (at < bulletin.size()) {
    std::string_view rest = bulletin.substr(at);
    int fore = 0;
    int back = 0;
    if (ReadColourCode(rest, &fore, &back)) {
      pages.back() += ColourSequence(fore, back);
      at += 4;
    } else if (rest.substr(0, kPauseCode.size()) == kPauseCode) {
      pages.emplace_back();
      at += kPauseCode.size();
    } else if (rest.substr(0, 2) == "\r\n") {
      pages.back() += "\r\n";
      at += 2;
    } else if (rest[0] == '\n') {
      pages.back() += "\r\n";
      ++at;
    } else {
      AppendGlyph(pages.back(), static_cast<std::uint8_t>(rest[0]));
      ++at;
    }
  }
  pages.back() += kResetColours;
  return pages;
}

int ViewBulletinFile(int argc, const char* const* argv) {
  if (argc != 2) {
    WriteToTerminal("usage: bbsview FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    WriteToTerminal(std::string("bbsview: cannot open ") + argv[1] + "\n");
    return 1;
  }
  std::stringstream bulletin;
  bulletin << in.rdbuf();
  std::vector<std::string> pages = RenderBulletin(bulletin.str());
  // At each pause the board waits for the caller's key; so does the viewer,
  // but only when someone can press one. Keys are held from the start, so
  // one pressed while a page is drawn is not echoed into it.
  const bool pauses = pages.size() > 1 && InputIsTerminal();
  if (pauses)
    HoldKeys();
  for (std::size_t n = 0; n < pages.size(); ++n) {
    WriteToTerminal(pages[n]);
    if (pauses && n + 1 < pages.size())
      WaitForKey();
  }
  if (pauses)
    ReleaseKeys();
  return 0;
}

}  // namespace dayscan
