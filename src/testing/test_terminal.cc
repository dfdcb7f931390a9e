/*
 * Drives a program in a private tmux server and turns its screen into console cells that a test
 * can compare. A TmuxPane is created waiting on a named pipe, Start lets its command run, and the
 * Wait methods poll until the pane shows a text or is dead. Screen then passes a capture to
 * ParseCapture, which decodes UTF-8 to code page 437 bytes and colour sequences to console
 * colours. All tmux calls go through Tmux and so through the shell.
 */
#include "testing/test_terminal.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/support/cp437.h"
#include "testing/test_util.h"

namespace dayscan {

namespace {

// Decodes one UTF-8 character at `pos` and moves past it.
char32_t NextCharacter(std::string_view text, std::size_t& pos) {
  unsigned char lead = static_cast<unsigned char>(text[pos++]);
  // The lead byte tells how many bytes follow, and the shift keeps just its payload bits. For E2
  // 96 88, extra is 2 and the mask 0x0F: 0x2, then 0x96, then 0x2588.
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
  // Text cut off in the middle of a character ends the loop early instead of reading past the end.
  for (; extra > 0 && pos < text.size(); --extra)
    c = (c << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
  return c;
}

std::uint8_t Cp437Byte(char32_t glyph) {
  static const std::map<char32_t, std::uint8_t> bytes = [] {
    std::map<char32_t, std::uint8_t> table;
    // Counting down lets the lowest byte win where two bytes share a glyph. Byte 0 is left out, so
    // no glyph maps to it.
    for (int byte = 255; byte >= 1; --byte)
      table[Cp437Glyph(static_cast<std::uint8_t>(byte))] = static_cast<std::uint8_t>(byte);
    return table;
  }();
  auto found = bytes.find(glyph);
  return found == bytes.end() ? '?' : found->second;
}

// ANSI colour numbers swap the red and blue bits of the console's.
int DosColour(int ansi) {
  // Red, 1, becomes 4 and blue, 4, becomes 1, while green stays 2; yellow, 3, becomes 6.
  return ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2);
}

int Colour256(int n) {
  // Colour 9 is the bright form of 1 and gives 4 + 8 = 12. From 16 on the number is kept, which
  // matches none of the sixteen console colours.
  return n < 8 ? DosColour(n) : n < 16 ? DosColour(n - 8) + 8 : n;
}

// Applies the codes in order to the colours left by earlier sequences. Codes without a branch,
// such as 1 for bold, change nothing, so bold does not brighten a colour.
void ApplySgr(const std::vector<int>& codes, int& fore, int& back) {
  for (std::size_t i = 0; i < codes.size(); ++i) {
    int code = codes[i];
    if (code == 0) {
      fore = 7;
      back = 0;
    } else if (code >= 30 && code <= 37) {
      fore = DosColour(code - 30);
    } else if (code >= 90 && code <= 97) {
      fore = DosColour(code - 90) + 8;
    } else if (code == 39) {
      fore = 7;
    } else if (code >= 40 && code <= 47) {
      back = DosColour(code - 40);
    } else if (code >= 100 && code <= 107) {
      back = DosColour(code - 100) + 8;  // not a console colour: shows as a difference
    } else if (code == 49) {
      back = 0;
    } else if ((code == 38 || code == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
      (code == 38 ? fore : back) = Colour256(codes[i + 2]);
      // Skips the 5 and the colour number, which would otherwise be read as codes of their own:
      // 38;5;31 must not also set colour 31.
      i += 2;
    } else if ((code == 38 || code == 48) && i + 4 < codes.size() && codes[i + 1] == 2) {
      (code == 38 ? fore : back) = 99;  // direct colour: not one of the sixteen
      i += 4;
    }
  }
}

}  // namespace

std::string Cp437(std::string_view utf8) {
  std::string text;
  // The loop has no step of its own because NextCharacter moves `pos` on by at least one byte.
  for (std::size_t pos = 0; pos < utf8.size();)
    text += static_cast<char>(Cp437Byte(NextCharacter(utf8, pos)));
  return text;
}

std::string Cp437Times(std::string_view utf8, int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += Cp437(utf8);
  return text;
}

void WriteBoard(const std::string& node_count,
                const std::vector<std::pair<std::string, std::string>>& logs) {
  WriteFile("Dayscan.Dat", NumberedColourCodes());
  WriteFile("DAYSCAN.CFG", SettingsFile("logs\\", node_count));
  MakeDirectory("logs");
  for (const auto& [name, content] : logs)
    WriteFile("logs/" + name, content);
}

// Walks the capture with a 1-based row and column. Colours carry over from one line to the next,
// as only a sequence changes them.
Console ParseCapture(std::string_view capture) {
  Console console;
  int row = 1;
  int column = 1;
  int fore = 7;
  int back = 0;
  for (std::size_t pos = 0; pos < capture.size();) {
    char c = capture[pos];
    if (c == '\n') {
      ++row;
      column = 1;
      ++pos;
    } else if (c == '\x1b' && pos + 1 < capture.size() && capture[pos + 1] == '[') {
      // A sequence ends at its first byte from @ to ~; those that do not end in m are skipped. One
      // cut off by the end of the capture stops the parsing.
      std::size_t end = capture.find_first_of(
          "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~", pos + 2);
      if (end == std::string_view::npos)
        break;
      if (capture[end] == 'm') {
        std::vector<int> codes;
        std::string_view params = capture.substr(pos + 2, end - pos - 2);
        std::size_t start = 0;
        // The <= lets empty parameters through once: `ESC[m` yields the single code 0, a reset.
        // After the last field `start` is size + 1, which ends the loop.
        while (start <= params.size()) {
          std::size_t semicolon = std::min(params.find_first_of(";:", start), params.size());
          codes.push_back(std::atoi(std::string(params.substr(start, semicolon - start)).c_str()));
          start = semicolon + 1;
        }
        ApplySgr(codes, fore, back);
      }
      pos = end + 1;
    } else {
      std::uint8_t byte = Cp437Byte(NextCharacter(capture, pos));
      // Characters beyond the grid are dropped, but the column still counts on.
      if (row <= kRows && column <= kColumns)
        console.cells[row - 1][column - 1] =
            Cell{byte, static_cast<std::uint8_t>(fore), static_cast<std::uint8_t>(back)};
      ++column;
    }
  }
  return console;
}

// A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
// opens them again: it's becomes 'it'\''s'.
std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

bool TmuxAvailable() {
  return RunCommand("command -v tmux").status == 0;
}

TmuxPane::TmuxPane(const std::string& directory, const std::string& command, int rows) {
  static int sessions = 0;
  socket = "dayscan-test-" + std::to_string(TestProcessId()) + "-" + std::to_string(++sessions);
  fifo = directory + "/pane-start.fifo";
  status_file = directory + "/pane-status.txt";
  // The pipe must exist before the session starts, because the pane's shell opens it at once for
  // its `read`.
  MakeFifo(fifo);
  // The status is written after the braces, so it is that of `command`, or that of `cd` or `read`
  // where one of them failed.
  std::string pane_command = "cd " + ShellQuote(directory) + " && read go < " + ShellQuote(fifo) +
                             " && { " + command + "; }; echo $? > " + ShellQuote(status_file);
  // The status line would take a row of the pane's.
  Tmux("new-session -d -x 80 -y " + std::to_string(rows) + " -s dayscan " +
       ShellQuote(pane_command) +
       " \\; set-option -g status off \\; set-option -g remain-on-exit on"
       " \\; set-option -g remain-on-exit-format ''");
}

TmuxPane::~TmuxPane() {
  // Asked for before kill-server, since only a running server can answer.
  std::string socket_path = Show("#{socket_path}");
  Tmux("kill-server");
  std::error_code ignored;
  if (!socket_path.empty())
    std::filesystem::remove(socket_path, ignored);
  std::filesystem::remove(fifo, ignored);
  std::filesystem::remove(status_file, ignored);
}

void TmuxPane::Start() {
  WriteLineToFifo(fifo);
}

// The pane is dead once tmux has read the end of its terminal, so all the
// output is on its screen. (Waiting for the pane-died hook instead hangs now
// and then: tmux 3.3 at times leaves the pane's process unreaped.)
bool TmuxPane::WaitForEnd() {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    if (Show("#{pane_dead}") == "1")
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The file reads as empty until the pane's shell has written to it, so call this after WaitForEnd
// has returned true.
int TmuxPane::ExitStatus() {
  std::string status = ReadFile(status_file);
  return status.empty() ? -1 : std::atoi(status.c_str());
}

bool TmuxPane::WaitForText(std::string_view utf8) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    // Captured without -e, so no colour sequence can split the text; a text that runs over two
    // rows is not found.
    if (Tmux("capture-pane -p -t dayscan").find(utf8) != std::string::npos)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string TmuxPane::Tmux(const std::string& arguments) {
  // The socket name and the empty configuration keep the user's own tmux server and settings out
  // of the test.
  return RunCommand("env -u TMUX LC_ALL=C.UTF-8 tmux -L " + socket + " -f /dev/null " + arguments)
      .output;
}

std::string TmuxPane::Show(const std::string& format) {
  std::string shown = Tmux("display-message -p -t dayscan " + ShellQuote(format));
  // Drops the newline that tmux adds, so that WaitForEnd can compare with "1".
  if (!shown.empty() && shown.back() == '\n')
    shown.pop_back();
  return shown;
}

Console TmuxPane::Screen() {
  // -e keeps the colours and -N the trailing spaces, whose background counts too.
  return ParseCapture(Tmux("capture-pane -p -e -N -t dayscan"));
}

bool HasFlag(const std::string& stty_output, const std::string& flag) {
  std::istringstream words(stty_output);
  // Compares whole words, so "echo" is not found in "-echo"; a word may carry the semicolon that
  // stty puts between settings.
  for (std::string word; words >> word;)
    if (word == flag || word == flag + ";")
      return true;
  return false;
}

std::string InteractiveShell(const std::string& shell) {
  std::string start = shell == "bash" ? "bash --norc --noprofile -i" : shell + " -i";
  return "env -u ENV PS1='$ ' HISTFILE=/dev/null " + start;
}

void TypeLine(TmuxPane& pane, const std::string& line) {
  // -l types the text literally, so a line reading "Enter" is not taken for the key. The real key
  // therefore needs a call without it.
  pane.Tmux("send-keys -t dayscan -l " + ShellQuote(line));
  pane.Tmux("send-keys -t dayscan Enter");
}

bool WaitUntil(const std::function<bool()>& holds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    if (holds())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool WaitForLine(const std::string& path) {
  // A last byte other than a newline means the writer may be halfway through a line.
  return WaitUntil([&] {
    std::string text = ReadFile(path);
    return !text.empty() && text.back() == '\n';
  });
}

}  // namespace dayscan
