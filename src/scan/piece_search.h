#pragma once

// The search of one piece of a node log for its separator lines, apart from
// the other pieces, so that pieces can be searched on several threads. The
// lines of a piece are those that begin in its stretch of bytes; taken in
// order, the findings of the pieces tell the record search where it must
// read line by line (log_search.h).

#include <cstdint>
#include <vector>

#include "platform/files.h"
#include "scan/stamp_search.h"

namespace dayscan {

/// A separator line and the line after it.
struct SeparatorLine {
  std::int64_t line = 0;          // where the separator line begins
  std::int64_t header = 0;        // where the line after it begins
  std::int64_t after_header = 0;  // where the line after that begins
  bool today_header = false;      // the line after it holds "[" and today's stamp
  bool header_too_long = false;   // the line after it is longer than a line is read
};

struct PieceFindings {
  /// The separator lines whose next line matters: one of today, one too long
  /// to read, or itself a separator line. The others open records that are
  /// passed over, whatever state the search is in.
  std::vector<SeparatorLine> separators;
  /// The start of the first line of the piece that was not searched: the
  /// first line of the next piece, unless `ended`. -1 when not even the
  /// piece's first line is known.
  std::int64_t stop = 0;
  /// The data ended in the piece (the end of the file, a byte 26, a file cut
  /// short, a failed read): from `stop` on the log must be read line by line.
  bool ended = false;
};

/// What every piece of one log's search shares.
struct PieceSearch {
  PositionalRead read;
  std::int64_t length = 0;  // the log's length when its search began
  std::int64_t piece_bytes = 1 << 20;
  std::size_t read_bytes = 128 << 10;
  StampSearch today;
};

/// The bytes of the log that one thread holds while it searches a piece.
struct PieceWindow {
  std::vector<char> bytes;
  std::int64_t start = 0;     // where bytes[0] stands in the log
  std::size_t size = 0;       // bytes held
  std::int64_t data_end = 0;  // where the data ends, as far as it has been read
};

/// Searches piece number `piece` of the log; reads through `window`.
PieceFindings SearchPiece(const PieceSearch& search, std::int64_t piece, PieceWindow& window);

}  // namespace dayscan
