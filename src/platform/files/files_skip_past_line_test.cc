/*
 * Checks SkipPastLineContaining by comparing two independent answers to the same question. One
 * helper writes the content to a file, skips, and joins the lines still readable; the other
 * computes that string in memory with plain string searches. A table of hand-written cases holds
 * both helpers to a stated result, and a seeded random test then holds them to each other. The
 * file helper uses a relative name, so a ScopedTempDir has to exist before it is called.
 */
#include <gtest/gtest.h>
#include <cstddef>
#include <string_view>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

// The table depends on this length of 18: a run of 17 must miss, while 17, an "x" and then 18 must
// match.
constexpr char kHyphens[] = "------------------";

// What the reader gives after skipping past the first line holding
// `needle`: the lines that follow, joined with "|", or "(end)" when no
// line holds it.
std::string LinesAfterSkip(const std::string& content, std::string_view needle) {
  WriteFile("LOG", content);
  Files files;
  OpenForReading(files, 1, "LOG");
  if (!SkipPastLineContaining(files, 1, needle))
    return "(end)";
  std::string rest;
  // The separator depends on `first`, not on `rest` being empty, so an empty first line still
  // shows: "\nb" gives "|b".
  for (bool first = true; !AtEndOfFile(files, 1); first = false) {
    rest += first ? "" : "|";
    rest += ReadLine(files, 1);
  }
  return rest;
}

// The same, worked out from the content split into lines.
std::string ExpectedLinesAfterSkip(const std::string& content, std::string_view needle) {
  // Without a byte 26, find gives npos and substr keeps the whole content.
  std::string data = content.substr(0, content.find('\x1A'));
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < data.size();) {
    std::size_t newline = data.find('\n', start);
    bool line_end = newline != std::string::npos;
    if (!line_end)
      newline = data.size();
    std::string line = data.substr(start, newline - start);
    // Only a CR directly before the LF belongs to the line end; one inside a line, or ending a
    // last line that has no LF, stays in the text.
    if (line_end && !line.empty() && line.back() == '\r')
      line.pop_back();
    lines.push_back(line);
    // After a last line without LF this is size + 1, which ends the loop; after a final LF it is
    // size, so no extra empty line is added.
    start = newline + 1;
  }
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (lines[n].find(needle) == std::string::npos)
      continue;
    std::string rest;
    for (std::size_t m = n + 1; m < lines.size(); ++m)
      rest += (m > n + 1 ? "|" : "") + lines[m];
    return rest;
  }
  return "(end)";
}

TEST(SkipPastLineContaining, LinesAfterTheFirstLineHoldingTheNeedle) {
  // Fills the first 1 MiB read exactly. The case with 9 bytes fewer puts the CR LF and 7 hyphens
  // before that boundary and the other 11 after it.
  const std::string megabyte(1 << 20, 'x');
  struct Case {
    const char* what;
    std::string content;
    std::string_view needle;
    std::string_view rest;
  } cases[] = {
      {"a separator line", "a\r\n------------------\r\nb\r\nc\r\n", kHyphens, "b|c"},
      {"18 hyphens at the very start", "------------------\r\nb\r\n", kHyphens, "b"},
      {"18 hyphens at the very end", "a\r\n------------------", kHyphens, ""},
      {"among other text", "a\r\nx ------------------ y\r\nb\r\n", kHyphens, "b"},
      {"a longer run", "a\r\n" + std::string(40, '-') + "\r\nb\r\n", kHyphens, "b"},
      {"17 hyphens are too few", "-----------------\r\nb\r\n", kHyphens, "(end)"},
      {"17 hyphens and 18 in one line", "-----------------x------------------\r\nb\r\n", kHyphens,
       "b"},
      {"17 hyphens, then 18 on the next line", "-----------------\r\n------------------\r\nb\r\n",
       kHyphens, "b"},
      {"short runs of hyphens all over",
       "- -- --- ---- ----- ------ ------- -------- --------- ----------\r\nb\r\n", kHyphens,
       "(end)"},
      {"a line end splits the run", "---------\n---------\r\nb\r\n", kHyphens, "(end)"},
      {"a CR splits the run", "---------\r---------\r\nb\r\n", kHyphens, "(end)"},
      {"the first of two separator lines", "------------------\r\n------------------\r\nb\r\n",
       kHyphens, "------------------|b"},
      {"a byte 26 ends the data before it", "a\r\n\x1A------------------\r\nb\r\n", kHyphens,
       "(end)"},
      {"a separator beyond the first read", megabyte + "\r\n------------------\r\nb\r\n", kHyphens,
       "b"},
      {"a separator across the end of the first read",
       std::string((1 << 20) - 9, 'x') + "\r\n------------------\r\nb\r\n", kHyphens, "b"},
      {"a separator line longer than the buffer", "a\r\n" + std::string(3 << 20, '-') + "\r\nb\r\n",
       kHyphens, "b"},
      {"a needle of several bytes", "a\r\nb Logged: 5\r\nc\r\n", "Logged", "c"},
      {"a needle of one byte", "a\r\nb@c\r\nd\r\n", "@", "d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    EXPECT_EQ(LinesAfterSkip(c.content, c.needle), c.rest);
    // Tests the reference itself, which the random test relies on.
    EXPECT_EQ(ExpectedLinesAfterSkip(c.content, c.needle), c.rest);
  }
}

// Random texts of hyphens, letters and line ends, against the plain reading
// of the lines.
TEST(SkipPastLineContaining, AgreesWithTheLinesOnRandomText) {
  ScopedTempDir dir;
  std::uint32_t state = 12345;
  auto next = [&state] {
    // Unsigned arithmetic wraps, and the shift drops the low bits, which repeat soonest in such a
    // generator.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  // Byte 26 stands last so that a draw modulo 9 leaves it out; only every third round can cut its
  // data short.
  const char alphabet[] = {'-', '-', '-', '-', '-', '-', 'a', '\n', '\r', '\x1A'};
  for (int round = 0; round < 300; ++round) {
    // Rounds 0, 50, 100 and so on may reach almost 3 MiB, enough to refill the buffer; the others
    // stay below 400 bytes.
    std::size_t size = next() % (round % 50 == 0 ? 3 << 20 : 400);
    std::string content;
    for (std::size_t n = 0; n < size; ++n)
      content += alphabet[next() % (round % 3 == 0 ? 10 : 9)];
    std::string needle(1 + next() % 20, '-');
    SCOPED_TRACE("round " + std::to_string(round) + ", needle of " + std::to_string(needle.size()));
    ASSERT_EQ(LinesAfterSkip(content, needle), ExpectedLinesAfterSkip(content, needle));
  }
}

}  // namespace
}  // namespace dayscan
