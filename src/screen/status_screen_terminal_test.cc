// What a real terminal shows of the status screen: the program run in a
// tmux pane compared cell by cell with the same board run in-process, and
// the bytes the renderer sends for names that hold control characters.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "platform/date.h"
#include "platform/terminal_render.h"
#include "run/run_state.h"
#include "screen/screen_test_util.h"
#include "screen/status_screen.h"
#include "test_util.h"

namespace dayscan {

namespace {

constexpr char kLeftArrow[] = "←";  // the glyph of ESC
constexpr char kBullet[] = "•";     // the glyph of BEL

// A caller record of today, as the board writes it to a node log.
std::string TodayRecord(const std::string& name) {
  Date today = LocalDate();
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%02d/%02d/%02d", today.month % 100, today.day % 100,
                today.year % 100);
  return "----------------------------------------\r\n14:05 " + name +
         "[12] - ANYTOWN, ST at 14400 on " + stamp + " 14:05:00\r\n" +
         "14:25 Logged: 20 min, was online 20 min\r\n";
}

struct PaneCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> logs;
  std::string arguments;  // as typed
  bool status_screen;        // false: the run ends on an error screen
  int status;
};

TEST(StatusScreenTerminalTest, PaneShowsWhatTheConsoleHolds) {
  if (!TmuxAvailable())
    GTEST_SKIP() << "needs tmux, run from a POSIX shell";
  const PaneCase cases[] = {
      {"normal end",
       {{"ACTIVITY.001", TodayRecord("JOHN DOE ")}, {"ACTIVITY.002", "no records\r\n"}},
       "out", true, 0},
      // ESC c resets a terminal and BEL rings it: shown, they must do neither.
      {"caller name holding ESC and BEL",
       {{"ACTIVITY.002", TodayRecord(std::string("EVIL") + kEsc + "c" + kBel + "ONE ")}},
       "out", true, 0},
      {"output directory missing", {}, "missing/out", false, 1},
  };
  for (const PaneCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    WriteBoard("2", c.logs);
    // Piped input ends every pause at once.
    TmuxPane pane(dir.path, "yes | " + ShellQuote(DAYSCAN_EXE) + " " + c.arguments);
    pane.Start();
    ASSERT_TRUE(pane.WaitForEnd());
    EXPECT_EQ(pane.ExitStatus(), c.status);
    Console shown = pane.Screen();
    std::string cursor = pane.Show("#{cursor_y} #{cursor_x}");

    ExpectedScreen expected;
    EXPECT_EQ(RunInProcess(expected.console, c.arguments, LocalDate()), c.status);
    ExpectSameScreen(shown, expected);
    EXPECT_EQ(cursor, std::to_string(expected.console.row - 1) + " " +
                          std::to_string(std::min(expected.console.column, kColumns) - 1));
    if (c.status_screen) {
      EXPECT_EQ(RowText(shown, 8).substr(31, 12), "ACTIVITY.002");
      EXPECT_EQ(RowText(shown, 8).substr(48, 21), kStatusDone);
      EXPECT_EQ(cursor, "11 0");
    } else {
      EXPECT_EQ(RowText(shown, 3).substr(0, 35), "Output Path and FileName Incorrect!");
    }
  }
}

// The offset of the first byte in `out` that would act on a terminal other
// than the renderer's own CSI sequences (cursor, clear, colour, modes), or
// npos. CR and LF count as the renderer's own only when `line_ends`.
std::size_t FirstForeignControl(std::string_view out, bool line_ends) {
  for (std::size_t pos = 0; pos < out.size(); ++pos) {
    unsigned char byte = static_cast<unsigned char>(out[pos]);
    if (byte == kEsc) {
      std::size_t end = out.find_first_not_of("0123456789;?", pos + 2);
      if (pos + 1 >= out.size() || out[pos + 1] != '[' || end == std::string_view::npos ||
          std::string_view("HJmhl").find(out[end]) == std::string_view::npos)
        return pos;
      pos = end;
    } else if ((byte < 32 && !(line_ends && (byte == '\r' || byte == '\n'))) || byte == 127) {
      return pos;
    } else if (byte == 0xC2 && pos + 1 < out.size() &&
               static_cast<unsigned char>(out[pos + 1]) < 0xA0) {
      return pos;  // a C1 control, U+0080 to U+009F
    }
  }
  return std::string_view::npos;
}

struct RenderCase {
  const char* name;
  std::function<void(Console&)> draw;
  bool line_ends;  // the text before the first clear goes out with its line ends
};

TEST(StatusScreenTerminalTest, ControlBytesShowAsGlyphs) {
  const std::string hostile = std::string("EVIL") + kEsc + "[2J" + kEsc + "c" + kBel;
  const RenderCase cases[] = {
      {"caller name on the status screen",
       [&](Console& console) {
         DrawStatusScreen(console);
         ShowCallerName(console, hostile);
       },
       false},
      {"every byte on the grid",
       [](Console& console) {
         ClearScreen(console);
         std::string bytes;
         for (int byte = 0; byte < 256; ++byte)
           bytes += static_cast<char>(byte);
         Print(console, bytes, false);
       },
       false},
      {"text before the first clear",
       [&](Console& console) { Print(console, hostile, true); }, true},
  };
  for (const RenderCase& c : cases) {
    SCOPED_TRACE(c.name);
    Console console;
    ShownScreen shown;
    std::string out;
    RenderChanges(console, shown, out);
    c.draw(console);
    RenderChanges(console, shown, out);
    // A change after the first paint goes out through the other path.
    if (console.cleared) {
      ShowCallerName(console, std::string(1, kBel) + kEsc);
      RenderChanges(console, shown, out);
      RenderCursor(console, out);
    }
    EXPECT_EQ(FirstForeignControl(out, c.line_ends), std::string::npos) << out;
    EXPECT_NE(out.find(kLeftArrow), std::string::npos);
    EXPECT_NE(out.find(kBullet), std::string::npos);
  }
}

TEST(StatusScreenTerminalTest, ScreenGoesOutInFewLargeWrites) {
  if (!TmuxAvailable() || RunCommand("command -v strace").status != 0)
    GTEST_SKIP() << "tmux or strace is not installed";
  ScopedTempDir dir;
  WriteBoard("2", {{"ACTIVITY.001", TodayRecord("JOHN DOE ")}});
  // The leak checker of a sanitizer build cannot work under a tracer.
  TmuxPane pane(dir.path,
                "yes | ASAN_OPTIONS=detect_leaks=0 strace -o trace.txt -e trace=write "
                "-e signal=none " + ShellQuote(DAYSCAN_EXE) + " OUT");
  pane.Start();
  ASSERT_TRUE(pane.WaitForEnd());
  std::string trace = ReadFile("trace.txt");
  if (trace.find("+++ exited with 0 +++") == std::string::npos)
    GTEST_SKIP() << "strace cannot trace here: " << trace;
  int writes = 0;
  bool whole_screen = false;
  for (std::size_t pos = trace.find("write(1, "); pos != std::string::npos;
       pos = trace.find("write(1, ", pos + 1)) {
    ++writes;
    std::string line = trace.substr(pos, trace.find('\n', pos) - pos);
    // strace shows the first 32 bytes; the length is at the end.
    whole_screen |= std::stoi(line.substr(line.rfind(", ") + 2)) > 2000;
  }
  // The run makes some forty console operations; they go out together.
  EXPECT_LE(writes, 20) << trace;
  EXPECT_TRUE(whole_screen) << trace;
}

}  // namespace

}  // namespace dayscan
