#pragma once

// Helpers shared by the tests: scoped temporary directories, small files,
// and screens compared cell by cell.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.h"
#include "platform/system/date.h"
#include "testing/test_child.h"

namespace dayscan {

/// A fresh directory that is the current directory for the test's lifetime.
struct ScopedTempDir {
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  std::string path;
  std::string previous;
};

void WriteFile(const std::string& path, std::string_view content);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
void MakeDirectory(const std::string& path);
/// Every name below the current directory, sorted.
std::vector<std::string> DirectoryListing();
/// Takes every write permission away (on Windows: the read-only attribute).
void MakeReadOnly(const std::string& path);

/// The 18 colour codes "@01@" to "@18@"-like texts used by most tests:
/// entry n is "<n>" so that every code is visible in a bulletin line.
std::string NumberedColourCodes();
/// A settings file with the given log path, node count, and the two switches.
std::string SettingsFile(std::string_view log_path, std::string_view node_count,
                         std::string_view include_local = "YES",
                         std::string_view show_totals = "YES");

/// Runs the program in-process in the current directory, with no waits; the
/// tail is taken as the system would hand it over.
int RunInProcess(Console& console, const std::string& command_tail, Date today = Date{6, 14, 1994});

/// The code of the failure that `operation` raises; 0 when it raises none.
int FailureCodeOf(const std::function<void()>& operation);

/// A row of the screen as text with its colour runs, "{fore/back}text...",
/// so that a failed comparison shows where text and colours differ.
std::string DescribeRow(const Console& console, int row);

/// Builds an expected screen: every cell starts blank in the given colours.
struct ExpectedScreen {
  explicit ExpectedScreen(int fore = 7, int back = 0);
  /// Code page 437 text from (row, column) in the given colours.
  ExpectedScreen& Put(int row, int column, std::string_view text, int fore, int back);
  Console console;
};

/// Compares every row, text and colours; reports the rows that differ.
void ExpectSameScreen(const Console& actual, const ExpectedScreen& expected);

}  // namespace dayscan
