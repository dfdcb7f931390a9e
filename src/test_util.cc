/*
 * Gives the tests a scratch directory, file contents, ways to run code in this process or in a
 * forked child, and a readable comparison of screens. ScopedTempDir changes the current directory
 * of the whole process, so the file helpers can work with plain relative names while one is alive.
 * For screens, an ExpectedScreen is filled cell by cell, and both sides are turned into text row
 * by row before they are compared.
 */
#include "test_util.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/command_tail.h"
#include "run/run.h"

namespace dayscan {

ScopedTempDir::ScopedTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "dayscan-test-XXXXXX").string();
  // mkdtemp writes the name it chose over the X's, so it needs the string's own buffer, and
  // pattern holds the real path afterwards.
  if (!mkdtemp(pattern.data()))
    ADD_FAILURE() << "mkdtemp failed";
  path = pattern;
  previous = std::filesystem::current_path().string();
  std::filesystem::current_path(path);
}

ScopedTempDir::~ScopedTempDir() {
  // Leaves the directory before removing it. With several objects alive, they must end in reverse
  // order for each to find its previous directory.
  std::filesystem::current_path(previous);
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

void WriteFile(const std::string& path, std::string_view content) {
  // Binary mode keeps the "\r\n" line ends as given.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  ASSERT_TRUE(out.good()) << path;
}

std::string ReadFile(const std::string& path) {
  // A file that cannot be opened reads as empty; use FileExists where the difference matters.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool FileExists(const std::string& path) {
  struct stat info;
  // lstat looks at a link itself, so a dangling link counts as existing.
  return lstat(path.c_str(), &info) == 0;
}

void MakeDirectory(const std::string& path) {
  std::filesystem::create_directories(path);
}

std::string NumberedColourCodes() {
  std::string codes;
  for (int n = 1; n <= 18; ++n)
    codes += "<" + std::to_string(n) + ">\r\n";
  return codes;
}

std::string SettingsFile(std::string_view log_path, std::string_view node_count,
                         std::string_view include_local, std::string_view show_totals) {
  // Two filler lines for Unused1 and Unused2, then the four values in the order of the Settings
  // fields.
  std::string text = "first line\r\nsecond line\r\n";
  for (std::string_view line : {log_path, node_count, include_local, show_totals}) {
    text += line;
    text += "\r\n";
  }
  return text;
}

int RunInProcess(Console& console, const std::string& command_tail, Date today) {
  // The run gets a fixed day instead of the clock's.
  return RunDayscan(console, [today] { return today; }, NormalCommandTail(command_tail));
}

ChildResult RunInChild(const ChildLimits& limits,
                       const std::function<int(std::string& report)>& body) {
  // Lets the child still create files here after it has given up its user id.
  if (limits.unprivileged)
    chmod(".", 0777);
  int channel[2];
  if (pipe(channel) != 0)
    return {};
  pid_t child = fork();
  if (child < 0)
    return {};
  if (child == 0) {
    close(channel[0]);
    if (limits.file_size_limit >= 0) {
      // Without this, writing past the limit would kill the child by signal; ignored, the write
      // fails with an error the body can meet.
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{static_cast<rlim_t>(limits.file_size_limit),
                   static_cast<rlim_t>(limits.file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The group goes first, since after setuid the process may no longer change it.
    if (limits.unprivileged && (setgid(65534) != 0 || setuid(65534) != 0))
      _exit(99);
    std::string report;
    int status = body(report);
    if (write(channel[1], report.data(), report.size()) != static_cast<ssize_t>(report.size()))
      _exit(98);
    // _exit skips the exit handlers and stream buffers copied from the parent test process.
    _exit(status);
  }
  // While the parent held a write end open, the read loop would never see the end of the pipe.
  close(channel[1]);
  ChildResult result;
  char chunk[4096];
  // Reads to the end before waiting: a child blocked on a full pipe would never exit.
  for (ssize_t got; (got = read(channel[0], chunk, sizeof chunk)) > 0;)
    result.report.append(chunk, static_cast<std::size_t>(got));
  close(channel[0]);
  int status = 0;
  if (waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    result.exited = true;
    result.status = WEXITSTATUS(status);
  }
  return result;
}

std::string DescribeRow(const Console& console, int row) {
  std::string text;
  // No cell has colour -1, so the row always opens with its colours, as in "{15/1}AB{7/0}C".
  int fore = -1;
  int back = -1;
  for (int column = 1; column <= kColumns; ++column) {
    const Cell& cell = console.at(row, column);
    if (cell.fore != fore || cell.back != back) {
      fore = cell.fore;
      back = cell.back;
      text += "{" + std::to_string(fore) + "/" + std::to_string(back) + "}";
    }
    text += static_cast<char>(cell.ch);
  }
  return text;
}

ExpectedScreen::ExpectedScreen(int fore, int back) {
  for (auto& row : console.cells)
    for (Cell& cell : row)
      cell = Cell{' ', static_cast<std::uint8_t>(fore), static_cast<std::uint8_t>(back)};
}

// Rows and columns count from 1, and each byte fills one cell, so box characters must already be
// single bytes and the text must end within the row.
ExpectedScreen& ExpectedScreen::Put(int row, int column, std::string_view text, int fore,
                                    int back) {
  for (char c : text) {
    console.cells[row - 1][column - 1] =
        Cell{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(fore),
             static_cast<std::uint8_t>(back)};
    ++column;
  }
  return *this;
}

void ExpectSameScreen(const Console& actual, const ExpectedScreen& expected) {
  for (int row = 1; row <= kRows; ++row)
    EXPECT_EQ(DescribeRow(actual, row), DescribeRow(expected.console, row)) << "row " << row;
}

}  // namespace dayscan
