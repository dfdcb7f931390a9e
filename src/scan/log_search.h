#pragma once

// The record search of one node log, quick where the log is plain: its
// pieces are searched on several threads for the lines that may open a
// record of today or are too long to read, and the record search reads
// line by line only from the separator line above such a line, when the
// line-by-line search would read it as a header line, and at the end of the
// data. Everything else it passes over, as the line-by-line search would.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/files/files.h"
#include "scan/piece_search.h"
#include "scan/search_pool.h"

namespace dayscan {

/// How the logs are searched.
struct SearchShape {
  bool line_by_line = false;  // the plain search, line after line, alone
  int threads = 1;            // at most; the calling thread is one of them
  std::int64_t piece_bytes = 2 << 20;
  std::size_t read_bytes = 128 << 10;
  std::size_t most_findings = kMostFindings;  // a piece keeps
};

/// The shape for this machine: a thread for every core it may use, up to
/// what the reading of a log can keep busy.
SearchShape MachineSearchShape();

struct LogSearch final : private PoolWork {
  /// The search of the log of `length` bytes that `read` reads, for header
  /// lines of `stamp`, which must outlive it.
  /// `next_data` passes over the log's holes, when it has any. The pieces
  /// are searched on `pool`'s threads, which must outlive the search; on
  /// threads of its own, as many as the shape says, when it is given none.
  LogSearch(PositionalRead read, std::int64_t length, std::string_view stamp,
            const SearchShape& shape, NextData next_data = {}, SearchPool* pool = nullptr);
  ~LogSearch();
  LogSearch(const LogSearch&) = delete;
  LogSearch& operator=(const LogSearch&) = delete;

  /// The first place at `from` (a line start that the line-by-line search
  /// would read next) or after it from which that search must read on to
  /// find the next record of today as it would have from `from`.
  /// `starts_line` tells whether `from` begins a line where the reading
  /// channel knows it without a read.
  std::int64_t NextReadingPlace(std::int64_t from, std::optional<bool> starts_line = {});

 private:
  struct Slot {
    std::int64_t claim = -1;
    bool done = false;
    PieceFindings findings;
  };

  /// Claims the next piece, searches it with `lock` let go, and stores what
  /// it found; `lock` holds the pool's mutex before and after.
  void SearchNextPiece(std::unique_lock<std::mutex>& lock, PieceWindow& window) override;
  /// The findings of the piece claimed `claim`th, searched by the calling
  /// thread when no other has claimed it yet; nothing when no piece is left
  /// to claim that many.
  const PieceFindings* WaitForFindings(std::int64_t claim);
  void Release(std::int64_t claim);
  bool Claimable() const override;
  /// The first piece after `piece` in which a line may begin: those that lie
  /// in a hole hold none, and are passed over as a whole.
  std::int64_t PieceAfter(std::int64_t piece) const;
  bool StartsLine(std::int64_t at) const;
  /// Whether the line-by-line search, reading from `from`, reads the line
  /// of `header` as a header line; nothing when that cannot be told here.
  std::optional<bool> ReadAsHeader(const PossibleHeader& header, std::int64_t from) const;
  /// Where the reading from `from` must go on, as far as `findings`, the
  /// piece of the walk, tell from where the walk stands in them; nothing
  /// when they send it on to the next piece.
  std::optional<std::int64_t> NextInPiece(const PieceFindings& findings, std::int64_t from);
  /// How many lines stand in [from, to), where both begin a line; nothing
  /// when that is more bytes than a run is counted in, or a read fails.
  std::optional<std::int64_t> LinesBetween(std::int64_t from, std::int64_t to) const;

  PieceSearch search_;
  std::int64_t pieces_ = 0;
  std::unique_ptr<SearchPool> own_pool_;  // when it was given none
  SearchPool* pool_;
  // The pieces are claimed in order, each piece in which a line may begin
  // (PieceAfter); the one claimed nth is held in slot n % size.
  // These are kept under the pool's mutex.
  std::vector<Slot> slots_;
  std::int64_t next_piece_ = 0;  // the next to claim; pieces_ when none is left
  std::int64_t claims_ = 0;      // how many have been claimed
  std::int64_t first_kept_ = 0;  // the claims before it are done with
  int searching_ = 0;            // pieces claimed and not yet stored
  // The findings held in the slots not yet let go, and the most that may
  // be before no piece more is claimed.
  std::size_t held_findings_ = 0;
  std::size_t most_held_findings_ = 0;
  bool reader_searches_ = true;      // the log's reader searches pieces too
  bool passed_empty_piece_ = false;  // the last piece let go sent it nowhere
  std::int64_t awaited_ = -1;        // the claim the reader waits for; -1: none
  bool draining_ = false;            // the search ends once searching_ is 0
  // Where the walk through the findings stands.
  std::int64_t walk_claim_ = 0;
  std::size_t walk_header_ = 0;
};

}  // namespace dayscan
