#pragma once

// How the search of a piece reaches the bytes of its log: a window that it
// moves forward through the piece, and small reads of their own around the
// few lines that need a closer look.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "scan/piece_search.h"

namespace dayscan {

/// The bytes of the log from `at` on that the window holds, at least `least`
/// of them as far as the data goes; when it holds fewer, it moves on to `at`
/// and fills up, keeping what it holds from `at` on. The data ends at the
/// log's length, at a byte 26, where a read gives nothing, or where a read
/// fails; the line-by-line reading meets each of these there as well, and
/// decides what follows.
std::string_view WindowFrom(const PieceSearch& search, PieceWindow& window, std::int64_t at,
                            std::size_t least);

/// Where the first line that begins in [at, before) begins: nothing when
/// none does, or when the data ends first (`data_ended`).
std::optional<std::int64_t> FirstLineIn(const PieceSearch& search, std::int64_t at,
                                        std::int64_t before, bool& data_ended);

/// The bytes around a line of the log: from the window where it holds them,
/// else read apart from it, a little at a time. Bytes that a read does not
/// give (a log cut short since) count as none.
struct NearBytes {
  NearBytes(const PieceSearch& of, const PieceWindow& in) : search(of), window(in) {}

  /// Where `byte` first stands in [from, to); -1 when it does not.
  std::int64_t Find(char byte, std::int64_t from, std::int64_t to);
  /// Where `byte` last stands in [from, to); -1 when it does not.
  std::int64_t FindLast(char byte, std::int64_t from, std::int64_t to);
  /// Whether the bytes [from, to) hold a separator.
  bool HoldsSeparator(std::int64_t from, std::int64_t to);

 private:
  /// The first of the bytes [from, to): what the window holds of them from
  /// `from` on, else at most `read_apart`'s worth read into it; none when
  /// the log ends first.
  std::string_view Span(std::int64_t from, std::int64_t to);

  const PieceSearch& search;
  const PieceWindow& window;
  // The bytes read apart from the window, a little at a time.
  char read_apart[4 << 10];
};

}  // namespace dayscan
