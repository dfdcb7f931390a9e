#pragma once

// Test helpers for what the console shows: code page 437 text written as
// its glyphs, a small board to run the program on, and the program run in
// a detached 80 by 25 tmux pane whose screen is read back cell by cell.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console/console.h"
#include "testing/test_shell.h"

namespace dayscan {

// Control bytes that a terminal would act on when sent raw.
inline constexpr char kEsc = '\x1b';
inline constexpr char kBel = '\x07';

/// The code page 437 bytes whose glyphs spell `utf8`; a character that has
/// no byte becomes '?'.
std::string Cp437(std::string_view utf8);
/// `count` times the glyphs of `utf8`, as code page 437.
std::string Cp437Times(std::string_view utf8, int count);

/// A board in the current directory: the colour-code and settings files,
/// with `LogPath` "logs\\", and the node logs given as (file name, content).
void WriteBoard(const std::string& node_count,
                const std::vector<std::pair<std::string, std::string>>& logs);

/// The cells of a `capture-pane -p -e -N` dump: UTF-8 lines with SGR
/// sequences; colours the pane leaves at their default count as 7 on 0.
Console ParseCapture(std::string_view capture);

/// Quotes `text` for sh.
std::string ShellQuote(std::string_view text);

/// True where tmux can be driven: it is installed, and there is a POSIX
/// shell to run it from.
bool TmuxAvailable();

/// A private tmux server with one detached pane of 80 columns by `rows`
/// (25 unless said). The pane runs `command` under sh in `directory` once
/// Start() is called, and its last screen stays after the command ends.
struct TmuxPane {
  TmuxPane(const std::string& directory, const std::string& command, int rows = kRows);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  void Start();
  /// Waits for the command to end, a minute at most; false when it did not.
  bool WaitForEnd();
  /// The command's exit status once it has ended, else -1.
  int ExitStatus();
  /// Waits until the pane shows `utf8`, a minute at most.
  bool WaitForText(std::string_view utf8);
  /// Runs tmux with `arguments` on this server; returns its output.
  std::string Tmux(const std::string& arguments);
  /// A format of the pane, such as "#{cursor_y}".
  std::string Show(const std::string& format);
  Console Screen();

  std::string socket;
  std::string fifo;  // the pane waits for a line here before it runs the command
  std::string status_file;
};

/// True when `stty -a` output holds `flag`, such as "-echo".
bool HasFlag(const std::string& stty_output, const std::string& flag);

/// The pane command for an interactive `shell` ("bash" or "dash") with job
/// control, its prompt "$ ", no start-up files and no history.
std::string InteractiveShell(const std::string& shell);
/// Types `line` into the pane's shell and presses Enter.
void TypeLine(TmuxPane& pane, const std::string& line);
/// Waits until `holds` is true, a minute at most; false when it never was.
bool WaitUntil(const std::function<bool()>& holds);
/// Waits until the file at `path` holds a whole line, a minute at most.
bool WaitForLine(const std::string& path);

}  // namespace dayscan
