#include "run/settings_notes.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/support/failure.h"
#include "run/configuration.h"

namespace dayscan {

namespace {

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos)
    return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsWholeNumber(std::string_view text) {
  text = TrimBlanks(text);
  if (text.empty())
    return false;
  for (char c : text) {
    if (!IsDigit(c))
      return false;
  }
  return true;
}

// Whether the text-to-number rule finds a number at the start: it skips
// blanks, tabs and line ends wherever they stand, then takes a sign and a
// digit, or a decimal point and a digit.
bool BeginsWithNumber(std::string_view text) {
  std::string compact;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
      compact += c;
  }
  std::string_view rest = compact;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-'))
    rest.remove_prefix(1);
  if (!rest.empty() && rest.front() == '.')
    rest.remove_prefix(1);
  return !rest.empty() && IsDigit(rest.front());
}

std::string SettingsLine(int number, std::string_view text) {
  return std::string(kSettingsFile) + " line " + std::to_string(number) + " \"" +
         std::string(text) + "\"";
}

// The nodes that the node loop scans for the value: it stops after the
// first node whose number is at least the value, and scans node 1 always.
std::string NodesScanned(float value) {
  const double last = std::ceil(static_cast<double>(value));
  if (last <= 1)
    return "node 1 only";
  char text[48];
  std::snprintf(text, sizeof text, "nodes 1 to %.7g", last);
  return text;
}

void NoteNodeCount(RunState& run) {
  const std::string& line = run.settings.NodeCount;
  if (IsWholeNumber(line))
    return;
  float value = 0;
  try {
    value = NodeCountValue(run);
  } catch (const Failure&) {
    // A number beyond counting ends the run where the node loop reads it,
    // with its own cause.
    return;
  }
  run.notes.push_back(SettingsLine(4, line) + ": " +
                      (BeginsWithNumber(line) ? "not a whole number, " : "not a number, ") +
                      NodesScanned(value));
}

// A switch that is "NO" but for letter case or blanks is not "NO".
void NoteAlmostNo(RunState& run, int number, const std::string& line, const char* effect) {
  if (line == "NO")
    return;
  std::string compared(TrimBlanks(line));
  for (char& c : compared) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  if (compared == "NO")
    run.notes.push_back(SettingsLine(number, line) + ": not \"NO\", so " + effect);
}

}  // namespace

void NoteMisleadingSettings(RunState& run) {
  NoteNodeCount(run);
  NoteAlmostNo(run, 5, run.settings.IncludeLocal, "local logons are listed");
  NoteAlmostNo(run, 6, run.settings.ShowTotals, "the totals box is shown");
}

}  // namespace dayscan
