/*
 * Gives tests a directory of their own, small file helpers, the program run inside the test
 * process, and screens to compare. ScopedTempDir makes its directory the current one, so relative
 * paths given to the helpers land there until it is destroyed. ExpectSameScreen compares screens
 * through DescribeRow, which turns a row into text so that a mismatch can be read.
 */
#include "testing/test_util.h"

#include <gtest/gtest.h>
#include <cstdint>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/support/failure.h"
#include "run/run.h"

namespace dayscan {

ScopedTempDir::ScopedTempDir() {
  std::random_device seed;
  std::mt19937 random(seed());
  std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
    std::filesystem::path candidate = base / ("dayscan-test-" + std::to_string(random()));
    std::error_code error;
    // Returns false for a directory that already exists, so a name in use by another test leads to
    // a new attempt and is never shared.
    if (std::filesystem::create_directory(candidate, error))
      path = candidate.string();
  }
  if (path.empty())
    ADD_FAILURE() << "no temporary directory could be made in " << base;
  previous = std::filesystem::current_path().string();
  std::filesystem::current_path(path);
}

ScopedTempDir::~ScopedTempDir() {
  // Leaves the directory before removing it, as Windows does not delete a process's current
  // directory.
  std::filesystem::current_path(previous);
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

void WriteFile(const std::string& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // A failed assertion returns from this function only; the calling test goes on, marked as
  // failed.
  ASSERT_TRUE(out.good()) << path;
}

// A missing file gives the same empty text as an empty one. Callers that poll for a file rely on
// this.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool FileExists(const std::string& path) {
  std::error_code error;
  // symlink_status does not follow links, so a link whose target is gone still counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

void MakeDirectory(const std::string& path) {
  std::filesystem::create_directories(path);
}

std::vector<std::string> DirectoryListing() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
    names.push_back(entry.path().generic_string());
  // The iterator's order is unspecified; sorting makes listings comparable.
  std::sort(names.begin(), names.end());
  return names;
}

void MakeReadOnly(const std::string& path) {
  // Removes the write bits alone and leaves the others as they were.
  std::filesystem::permissions(path,
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
}

std::string NumberedColourCodes() {
  std::string codes;
  for (int n = 1; n <= 18; ++n)
    codes += "<" + std::to_string(n) + ">\r\n";
  return codes;
}

std::string SettingsFile(std::string_view log_path, std::string_view node_count,
                         std::string_view include_local, std::string_view show_totals) {
  std::string text = "first line\r\nsecond line\r\n";
  for (std::string_view line : {log_path, node_count, include_local, show_totals}) {
    text += line;
    text += "\r\n";
  }
  return text;
}

int RunInProcess(Console& console, const std::string& command_tail, Date today) {
  // The clock passed in gives the fixed date, so the result does not depend on the day of the
  // test.
  return RunDayscan(
      console, [today] { return today; }, command_tail);
}

// Returns 0 when nothing was thrown; exceptions other than Failure pass through to the caller.
int FailureCodeOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const Failure& failure) {
    return failure.code;
  }
  return 0;
}

std::string DescribeRow(const Console& console, int row) {
  std::string text;
  // No cell has colour -1, so the first one always writes its colours. A row of blanks in 7 on 0
  // gives "{7/0}" and then the spaces.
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

// Row and column count from 1, and each byte of `text` fills one cell. The text must fit in the
// row, as the column is not checked. Returning the object lets calls be chained.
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
