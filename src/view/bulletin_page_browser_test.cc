// The web page in a real browser: headless Chromium loads the page of a
// bulletin, and the test reads back the text the browser holds and the
// colours of the pixels it draws at chosen cells.

#include <gtest/gtest.h>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "testing/test_shell.h"
#include "testing/test_terminal.h"
#include "testing/test_util.h"
#include "view/test_picture.h"

namespace dayscan {

namespace {

// The page's pre element in pixels: where it starts, and one cell's size.
struct Geometry {
  double left = 0;
  double top = 0;
  double cell_width = 0;
  double cell_height = 0;
};

struct BrowserView {
  std::string text;  // the page's text, as the browser holds it
  int scripts = -1;  // script elements in the page
  int styled = -1;   // elements in the bulletin's rows other than colour runs
  Geometry geometry;
  Picture screenshot;
};

bool ChromiumAvailable() {
  return std::string(CHROMIUM_EXE).size() > 0 &&
         RunCommand("test -x " + ShellQuote(CHROMIUM_EXE)).status == 0;
}

// Headless Chromium with a fresh profile, sandboxed unless run as root,
// where it refuses its sandbox.
std::string Chromium(const std::string& arguments) {
  return ShellQuote(CHROMIUM_EXE) +
         " --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
         " --disable-component-update --disable-sync --user-data-dir=\"$(mktemp -d -p .)\""
         " $([ \"$(id -u)\" -eq 0 ] && echo --no-sandbox) " +
         arguments + " 2>/dev/null";
}

// A page around the bulletin's page that reads, once both are loaded, what
// the browser made of it; the bulletin's page itself holds no script.
constexpr char kProbe[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><style>
body{margin:0}iframe{border:0;position:absolute;left:0;top:0;width:100%;height:100%}
</style></head><body><iframe src="page.html"></iframe><div id="result"></div><script>
window.onload = () => {
  const page = frames[0].document;
  const pre = page.querySelector('pre');
  const hex = Array.from(new TextEncoder().encode(pre.textContent))
      .map(b => b.toString(16).padStart(2, '0')).join('');
  const box = pre.getBoundingClientRect();
  const range = page.createRange();
  const first = pre.querySelector('span').firstChild;
  range.setStart(first, 0);
  range.setEnd(first, 1);
  const cell = range.getBoundingClientRect();
  const row = pre.querySelector('span').getBoundingClientRect();
  const others = Array.from(pre.querySelectorAll('*')).filter(e => e.tagName != 'SPAN').length;
  document.getElementById('result').textContent = ['RESULT', hex || '-',
      page.querySelectorAll('script').length, others, box.left, box.top, cell.width,
      row.height, 'END'].join(' ');
};
</script></body></html>
)";

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t at = 0; at + 1 < hex.size(); at += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16));
  return bytes;
}

// Writes the page of `bulletin` with the viewer, and loads it in Chromium
// in a window of `width` by `height`.
BrowserView LoadInBrowser(const std::string& bulletin, int width, int height) {
  BrowserView view;
  WriteFile("TODAY.BBS", bulletin);
  WriteFile("probe.html", kProbe);
  EXPECT_EQ(RunCommand(ShellQuote(BBSVIEW_EXE) + " --html TODAY.BBS > page.html").status, 0);
  const std::string here = std::filesystem::current_path().string();
  std::string window = " --window-size=" + std::to_string(width) + "," + std::to_string(height);
  std::string dump = RunCommand(Chromium("--allow-file-access-from-files" + window +
                                         " --dump-dom file://" + ShellQuote(here + "/probe.html")))
                         .output;
  std::size_t result = dump.find("RESULT ");
  EXPECT_NE(result, std::string::npos) << dump;
  if (result == std::string::npos)
    return view;
  std::istringstream fields(dump.substr(result + 7));
  std::string hex;
  Geometry& g = view.geometry;
  fields >> hex >> view.scripts >> view.styled >> g.left >> g.top >> g.cell_width >> g.cell_height;
  view.text = hex == "-" ? "" : FromHex(hex);
  RunCommand(Chromium(window + " --screenshot=" + ShellQuote(here + "/shot.png") + " file://" +
                      ShellQuote(here + "/page.html")));
  EXPECT_TRUE(ReadPicture("shot.png", view.screenshot));
  return view;
}

// The colours of the pixels in the middle part of a cell, from `from` to
// `to` of its width (0 to 1), away from the edges that the font smooths.
std::set<std::uint32_t> CellColours(const BrowserView& view, int row, int column, double from,
                                    double to) {
  const Geometry& g = view.geometry;
  double x = g.left + column * g.cell_width;
  double y = g.top + row * g.cell_height;
  int left = static_cast<int>(std::ceil(x + from * g.cell_width));
  int right = static_cast<int>(std::floor(x + to * g.cell_width));
  int top = static_cast<int>(std::ceil(y + 0.3 * g.cell_height));
  int bottom = static_cast<int>(std::floor(y + 0.7 * g.cell_height));
  return view.screenshot.ColoursIn(left, top, right - left, bottom - top);
}

std::string PlainView(const std::string& file) {
  return RunCommand(ShellQuote(BBSVIEW_EXE) + " --color=never " + file + " </dev/null").output;
}

TEST(BulletinPageBrowserTest, EveryColourPairAndGlyph) {
  if (!ChromiumAvailable())
    GTEST_SKIP() << "needs chromium (set DAYSCAN_CHROMIUM), run from a POSIX shell";
  ScopedTempDir dir;
  // The colour pairs, then the glyphs of bytes 1 to 255, 32 to a row, but
  // for 10 and 26, which are a line end and the end of the text.
  std::string bulletin = ColourPairBulletin() + "@07@";
  for (int byte = 1; byte < 256; ++byte) {
    if (byte != 10 && byte != 26)
      bulletin += static_cast<char>(byte);
    if (byte % 32 == 31)
      bulletin += "\r\n";
  }
  bulletin += "\r\n<script>alert('owned')</script> & &amp; <b>bold</b>\r\n";
  BrowserView view = LoadInBrowser(bulletin, 800, 400);

  EXPECT_EQ(view.text, PlainView("TODAY.BBS"));
  EXPECT_NE(view.text.find("<script>alert('owned')</script> & &amp; <b>bold</b>"),
            std::string::npos);
  EXPECT_EQ(view.scripts, 0);
  EXPECT_EQ(view.styled, 0);
  for (int back = 0; back < 8; ++back) {
    for (int fore = 0; fore < 16; ++fore) {
      SCOPED_TRACE("colour pair " + std::to_string(fore) + " on " + std::to_string(back));
      EXPECT_EQ(CellColours(view, back, fore, 0.1, 0.4), std::set{kPcColours[fore]});
      EXPECT_EQ(CellColours(view, back, fore, 0.6, 0.9), std::set{kPcColours[back]});
    }
  }
}

TEST(BulletinPageBrowserTest, TheWorkedExample) {
  if (!ChromiumAvailable())
    GTEST_SKIP() << "needs chromium (set DAYSCAN_CHROMIUM), run from a POSIX shell";
  ScopedTempDir dir;
  BrowserView view = LoadInBrowser(
      ReadFile(std::string(DAYSCAN_SOURCE_DIR) + "/src/bulletin/testdata/worked_example.bbs"), 800,
      500);
  EXPECT_EQ(view.text, PlainView("TODAY.BBS"));
  EXPECT_EQ(view.scripts, 0);

  for (const ChosenCell& c : kWorkedExampleCells) {
    SCOPED_TRACE("row " + std::to_string(c.row) + ", column " + std::to_string(c.column));
    std::set<std::uint32_t> colours = CellColours(view, c.row, c.column, 0, 1);
    EXPECT_TRUE(colours.count(kPcColours[c.fore]));
    EXPECT_TRUE(colours.count(kPcColours[0]));
  }
  // A blank cell and the black beyond the rows.
  EXPECT_EQ(CellColours(view, 1, 10, 0, 1), std::set{kPcColours[0]});
  EXPECT_EQ(view.screenshot.At(790, 490), kPcColours[0]);
}

// A line end right after <pre> is dropped by the parser: a bulletin that
// begins with empty lines keeps every one of them in the browser.
TEST(BulletinPageBrowserTest, LeadingEmptyLinesKept) {
  if (!ChromiumAvailable())
    GTEST_SKIP() << "needs chromium (set DAYSCAN_CHROMIUM), run from a POSIX shell";
  for (const char* bulletin : {"\r\n@0E@second\r\n", "\r\n\r\n@0E@third\r\nfourth\r\n"}) {
    SCOPED_TRACE(bulletin);
    ScopedTempDir dir;
    BrowserView view = LoadInBrowser(bulletin, 800, 200);
    EXPECT_EQ(view.text, PlainView("TODAY.BBS"));
    EXPECT_EQ(view.text.rfind('\n', 0), 0u);
  }
}

}  // namespace

}  // namespace dayscan
