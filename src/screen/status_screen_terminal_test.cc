// What a real terminal shows of the status screen: the program run in a
// tmux pane compared cell by cell with the same board run in-process, and
// the bytes the renderer sends for names that hold control characters.

#include <gtest/gtest.h>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/console/console.h"
#include "platform/console/terminal_render.h"
#include "platform/support/cp437.h"
#include "platform/system/date.h"
#include "screen/status_screen.h"
#include "state/run_state.h"
#include "testing/test_shell.h"
#include "testing/test_terminal.h"
#include "testing/test_util.h"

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
  bool status_screen;     // false: the run ends on an error screen
  int status;
};

TEST(StatusScreenTerminalTest, PaneShowsWhatTheConsoleHolds) {
  if (!TmuxAvailable())
    GTEST_SKIP() << "needs tmux, run from a POSIX shell";
  const PaneCase cases[] = {
      {"normal end",
       {{"ACTIVITY.001", TodayRecord("JOHN DOE ")}, {"ACTIVITY.002", "no records\r\n"}},
       "out",
       true,
       0},
      // ESC c resets a terminal and BEL rings it: shown, they must do neither.
      {"caller name holding ESC and BEL",
       {{"ACTIVITY.002", TodayRecord(std::string("EVIL") + kEsc + "c" + kBel + "ONE ")}},
       "out",
       true,
       0},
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
      {"text before the first clear", [&](Console& console) { Print(console, hostile, true); },
       true},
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
      RenderCursor(console, shown, out);
    }
    EXPECT_EQ(FirstForeignControl(out, c.line_ends), std::string::npos) << out;
    EXPECT_NE(out.find(kLeftArrow), std::string::npos);
    EXPECT_NE(out.find(kBullet), std::string::npos);
  }
}

// What a terminal of `rows` by `columns` with autowrap off shows of the
// renderer's bytes: cursor moves, clears, colours and text. A character
// written at the last column and beyond lands on the last column, as on a
// real terminal, and is counted.
struct TinyTerminal {
  TinyTerminal(int height, int width) : rows(height), columns(width) {}

  void Feed(std::string_view out) {
    for (std::size_t pos = 0; pos < out.size();) {
      if (out[pos] == kEsc) {
        std::size_t end = out.find_first_not_of("0123456789;?", pos + 2);
        Act(out.substr(pos + 2, end - pos - 2), out[end]);
        pos = end + 1;
        continue;
      }
      std::size_t start = pos;
      unsigned char lead = static_cast<unsigned char>(out[pos]);
      pos += lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      if (column > columns) {
        ++past_edge;
        column = columns;
      }
      screen.cells[row - 1][column - 1] =
          Cell{static_cast<std::uint8_t>(Cp437(out.substr(start, pos - start))[0]),
               static_cast<std::uint8_t>(fore), static_cast<std::uint8_t>(back)};
      ++column;
    }
  }

  void Act(std::string_view parameters, char command) {
    int first = std::atoi(std::string(parameters).c_str());
    std::size_t semicolon = parameters.find(';');
    if (command == 'H') {
      row = std::clamp(std::max(first, 1), 1, rows);
      column = semicolon == std::string_view::npos
                   ? 1
                   : std::clamp(std::atoi(std::string(parameters.substr(semicolon + 1)).c_str()), 1,
                                columns);
    } else if (command == 'J') {
      for (auto& cells : screen.cells)
        for (Cell& cell : cells)
          cell = Cell{' ', static_cast<std::uint8_t>(fore), static_cast<std::uint8_t>(back)};
    } else if (command == 'm' && parameters.size() > 2) {
      // The renderer's own form: 0;3x or 9x;4x.
      int fore_code = std::atoi(std::string(parameters.substr(2)).c_str());
      int back_code = std::atoi(std::string(parameters.substr(parameters.rfind(';') + 1)).c_str());
      auto dos = [](int ansi) { return ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2); };
      fore = fore_code >= 90 ? dos(fore_code - 90) + 8 : dos(fore_code - 30);
      back = dos(back_code - 40);
    }
  }

  int rows;
  int columns;
  Console screen;
  int row = 1;
  int column = 1;
  int fore = 7;
  int back = 0;
  int past_edge = 0;
};

// On a terminal smaller than the screen the cells that fit are drawn, and
// nothing lands past the edge; 80 by 24 shows all that the screen uses.
TEST(StatusScreenTerminalTest, SmallTerminalGetsWhatFits) {
  const std::pair<int, int> sizes[] = {{12, 40}, {24, 80}, {25, 79}, {1, 1}, {25, 80}};
  for (auto [rows, columns] : sizes) {
    SCOPED_TRACE(std::to_string(columns) + " by " + std::to_string(rows));
    Console console;
    ShownScreen shown;
    shown.rows = rows;
    shown.columns = columns;
    std::string out;
    DrawStatusScreen(console);
    ShowStatus(console, kStatusReading);
    RenderChanges(console, shown, out);
    // A change after the first paint, across the edge of the 40 columns.
    ShowLogName(console, "ACTIVITY.009");
    ShowStatus(console, kStatusWriting);
    RenderChanges(console, shown, out);
    RenderCursor(console, shown, out);
    TinyTerminal terminal(rows, columns);
    terminal.Feed(out);
    EXPECT_EQ(terminal.past_edge, 0);
    ExpectedScreen expected;
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= columns; ++c)
        expected.console.cells[r - 1][c - 1] = console.at(r, c);
    ExpectSameScreen(terminal.screen, expected);
    EXPECT_LE(terminal.row, rows);
    EXPECT_LE(terminal.column, columns);
  }
}

// The offset of the first colour sequence in `out` (select graphic rendition
// with anything but a reset), or npos.
std::size_t FirstColourSequence(std::string_view out) {
  for (std::size_t pos = out.find("\x1b["); pos != std::string_view::npos;
       pos = out.find("\x1b[", pos + 1)) {
    std::size_t end = out.find_first_not_of("0123456789;", pos + 2);
    if (end != std::string_view::npos && out[end] == 'm' &&
        out.substr(pos + 2, end - pos - 2).find_first_not_of("0;") != std::string_view::npos)
      return pos;
  }
  return std::string_view::npos;
}

std::size_t FirstHighByte(std::string_view out) {
  for (std::size_t pos = 0; pos < out.size(); ++pos)
    if (static_cast<unsigned char>(out[pos]) >= 128)
      return pos;
  return std::string_view::npos;
}

struct EnvironmentCase {
  const char* name;
  const char* environment;  // env(1) arguments for the program
  bool in_pane;             // else output to a file
  bool drawn;               // the status screen is drawn with escape sequences
  bool ascii;               // ASCII stand-ins for the glyphs
  bool colours;
};

// What the environment says of the terminal, in the bytes that reach it:
// a dumb terminal gets plain text, a locale that is not UTF-8 no byte from
// 128 to 255, NO_COLOR no colour; each screen holds what the console does.
TEST(StatusScreenTerminalTest, BytesFollowTheEnvironment) {
  if (!TmuxAvailable())
    GTEST_SKIP() << "needs tmux, run from a POSIX shell";
  // The pane's own locale is C.UTF-8 by LC_ALL, which the cases take away.
  const EnvironmentCase cases[] = {
      {"TERM=dumb", "TERM=dumb", true, false, false, true},
      {"TERM unset", "-u TERM", true, false, false, true},
      {"LANG=C", "-u LC_ALL LANG=C", true, true, true, true},
      {"LC_ALL=POSIX, LANG UTF-8", "LC_ALL=POSIX LANG=C.UTF-8", true, true, true, true},
      {"LC_CTYPE names UTF-8", "-u LC_ALL LANG=C LC_CTYPE=en_US.utf8", true, true, false, true},
      {"NO_COLOR", "NO_COLOR=1", true, true, false, false},
      {"NO_COLOR empty", "NO_COLOR=", true, true, false, true},
      {"LANG=C, output to a file", "-u LC_ALL LANG=C", false, false, true, true},
  };
  for (const EnvironmentCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    WriteBoard("2", {{"ACTIVITY.001", TodayRecord("JOHN DOE ")}});
    std::string program =
        "yes | env " + std::string(c.environment) + " " + ShellQuote(DAYSCAN_EXE) + " OUT";
    std::string bytes_file = dir.path + "/bytes.out";
    Console shown;
    if (c.in_pane) {
      TmuxPane pane(dir.path, program);
      pane.Tmux("pipe-pane -t dayscan -o " + ShellQuote("cat > " + ShellQuote(bytes_file)));
      pane.Start();
      ASSERT_TRUE(pane.WaitForEnd());
      EXPECT_EQ(pane.ExitStatus(), 0);
      shown = pane.Screen();
    } else {
      EXPECT_EQ(RunCommand(program + " > " + ShellQuote(bytes_file)).status, 0);
    }
    // tmux hands the bytes on to the file as it reads them.
    const std::string done = "That's All Folks!!!!";
    std::string bytes;
    WaitUntil([&] {
      bytes = ReadFile(bytes_file);
      return bytes.find(done) != std::string::npos;
    });
    ASSERT_NE(bytes.find(done), std::string::npos) << bytes;

    EXPECT_EQ(bytes.find(kEsc) != std::string::npos, c.drawn) << bytes;
    EXPECT_EQ(FirstHighByte(bytes) == std::string::npos, c.ascii) << bytes;
    if (c.drawn) {
      EXPECT_EQ(FirstColourSequence(bytes) != std::string::npos, c.colours) << bytes;
    }
    if (!c.in_pane || !c.drawn)
      continue;
    ExpectedScreen expected;
    EXPECT_EQ(RunInProcess(expected.console, "OUT", LocalDate()), 0);
    for (auto& row : expected.console.cells) {
      for (Cell& cell : row) {
        if (c.ascii)
          cell.ch = static_cast<std::uint8_t>(Cp437StandIn(cell.ch));
        if (!c.colours)
          cell = Cell{cell.ch, 7, 0};
      }
    }
    ExpectSameScreen(shown, expected);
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
                "-e signal=none " +
                    ShellQuote(DAYSCAN_EXE) + " OUT");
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
