#pragma once

// The search of one piece of a node log, apart from the other pieces, so
// that pieces can be searched on several threads. The lines of a piece are
// those that begin in its stretch of bytes. The search looks for today's
// stamp, which is rare, and for lines too long to read, and judges only
// those lines by the separator lines right above them; taken in order, the
// findings of the pieces tell the record search where it must read line by
// line (log_search.h).
//
// What the search relies on. The line-by-line search passes over lines up
// to one that holds a separator, reads the line after it as the header
// line whatever it holds, and, when that is no header line of today, goes
// on from the line after that. So within a run of lines that each hold a
// separator, the lines are taken in pairs from where the reading enters the
// run: the first of a pair as a separator line, the second as a header
// line. Only the parity of the count of the run's lines from where the
// reading stands decides whether the line below the run is read as a
// header line: it is when that count is odd. For example:
//
//   A  ------------------
//   B  ------------------
//   C  ------------------
//   D  14:05 ANN [1] - TOWN at 2400 on 03/14/95 14:05:00
//
// Read from A (3 lines of the run: odd), A is a separator line, B is read
// as a header line, C is a separator line and D is read as the header line
// of a record of today. Read from B (2 lines: even), B is a separator line,
// C is read as a header line, and D is passed over. A line of today that
// stands below no separator line is never read as a header line.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/files/files.h"
#include "scan/stamp_search.h"

namespace dayscan {

/// The separator line that opens every record holds this.
inline constexpr std::string_view kSeparator = "------------------";

/// A line that would end the line-by-line search if that search read it as
/// a header line (it opens a record of today, or it is too long to read),
/// below at least one line holding a separator.
struct PossibleHeader {
  std::int64_t line = 0;             // where it begins
  std::int64_t separator_above = 0;  // where the line right above it begins
  /// The run of lines holding a separator right above it: where the run
  /// begins and how many lines it holds. The line is read as a header line
  /// when the reading enters the run at its first line and the count is
  /// odd. A count of 0: the run is too long to count here.
  std::int64_t run_first_line = 0;
  std::int64_t run_line_count = 0;
};

struct PieceFindings {
  /// In the order of the log.
  std::vector<PossibleHeader> possible_headers = {};
  /// Where the line-by-line search must begin to read the end of the data,
  /// when `data_ends_here`: the first line of the run of separator lines
  /// above the last line, or the last line itself. -1 when it is not known.
  std::int64_t end_read_from = 0;
  /// The data ended in the piece (the end of the file, a byte 26, a file cut
  /// short, a failed read): from `end_read_from` on the log must be read
  /// line by line.
  bool data_ends_here = false;
  /// The piece held more lines to judge than a piece keeps (a log of dense
  /// stamp lines): `possible_headers` are the ones before the rest, and the
  /// lines after them up to `next_piece_line`, the next piece's first, are
  /// read line by line.
  bool cut_short = false;
  std::int64_t next_piece_line = INT64_MAX;
};

/// Findings that send the line-by-line search to read on from where it
/// stands: those of a piece that could not be searched.
inline PieceFindings ReadOnFromHere() {
  return {.end_read_from = -1, .data_ends_here = true};
}

/// A piece keeps at most this many findings: a few kilobytes a piece.
inline constexpr std::size_t kMostFindings = 256;

/// What every piece of one log's search shares.
struct PieceSearch {
  PositionalRead read;
  NextData next_data;       // empty: the log has no holes
  std::int64_t length = 0;  // the log's length when its search began
  std::int64_t piece_bytes = 1 << 20;
  std::size_t read_bytes = 128 << 10;
  StampSearch today;
  /// The most findings a piece keeps, so that what the pieces searched
  /// ahead hold stays small whatever the lines hold.
  std::size_t most_findings = kMostFindings;
};

/// The bytes of the log that one thread holds while it searches a piece.
struct PieceWindow {
  std::vector<char> bytes;
  std::int64_t start = 0;     // where bytes[0] stands in the log
  std::size_t size = 0;       // bytes held
  std::int64_t data_end = 0;  // where the data ends, as far as it has been read
};

/// A run of separator lines longer than this is left to the line-by-line
/// search: no input makes the search of a piece look back far.
inline constexpr std::int64_t kLongestCountedRun = 2 * kLongestLine;

/// Where the search of the bytes that end at `end` with `bytes` goes on: past
/// the hole that follows them, up to `limit`, where they end in a NUL byte
/// and one does; else at `end`. A hole holds only NUL bytes, and so no line
/// end and no stamp: whatever the search looks for stands outside it.
std::int64_t PastHole(const PieceSearch& search, std::string_view bytes, std::int64_t end,
                      std::int64_t limit);

/// Searches piece number `piece` of the log; reads through `window`.
PieceFindings SearchPiece(const PieceSearch& search, std::int64_t piece, PieceWindow& window);

}  // namespace dayscan
