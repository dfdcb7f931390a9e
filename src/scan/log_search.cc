#include "scan/log_search.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <utility>

#include "platform/support/failure.h"
#include "platform/system/cores.h"
#include "scan/stamp_search.h"

namespace dayscan {

namespace {

// Beyond this many threads the reading of the log from the page cache, not
// the search, sets the pace on one log; more would search several logs
// at once a little faster, but each takes memory of its own.
constexpr int kMostThreads = 8;
// From this many threads on, the reader of a log searches no piece that a
// search thread could take: one thread more adds an eighth to the search,
// and the reader's delay holds up every thread.
constexpr int kThreadsTheReaderLeavesPiecesTo = 8;
// Reads smaller than this cost more in system calls than they save.
constexpr std::size_t kLeastRead = 64;

// A piece that cannot be searched (no memory for it, a read that fails)
// is read line by line, which meets the same fault where it stands.
PieceFindings SearchPieceOrGiveUp(const PieceSearch& search, std::int64_t piece,
                                  PieceWindow& window) {
  try {
    return SearchPiece(search, piece, window);
  } catch (const Failure&) {
  } catch (const std::exception&) {
  }
  return ReadOnFromHere();
}

}  // namespace

SearchShape MachineSearchShape() {
  SearchShape shape;
  shape.threads = std::clamp(UsableCores(), 1, kMostThreads);
  return shape;
}

LogSearch::LogSearch(PositionalRead read, std::int64_t length, std::string_view stamp,
                     const SearchShape& shape, NextData next_data, SearchPool* pool)
    : search_{.read = std::move(read),
              .next_data = std::move(next_data),
              .length = length,
              .piece_bytes = std::max<std::int64_t>(shape.piece_bytes, 1),
              .read_bytes = std::max(shape.read_bytes, kLeastRead),
              .today = StampSearch(stamp),
              .most_findings = std::max<std::size_t>(shape.most_findings, 1)} {
  pieces_ = length > 0 ? (length + search_.piece_bytes - 1) / search_.piece_bytes : 0;
  if (!pool) {
    own_pool_ = std::make_unique<SearchPool>(shape.threads);
    pool = own_pool_.get();
  }
  pool_ = pool;
  const int threads = static_cast<int>(
      std::clamp<std::int64_t>(pool_->Threads(), 1, std::max<std::int64_t>(pieces_, 1)));
  // With few search threads beside it, the log's reader searches pieces as
  // well while it waits, or a good share of the cores would stand idle.
  // With many, its help adds little, and its own work (the records it
  // reads) is what the others would wait for: it leaves the pieces to
  // them, and they may run further ahead, so that none waits for the
  // reader. What a piece leaves is small.
  reader_searches_ = threads < kThreadsTheReaderLeavesPiecesTo;
  slots_.resize(static_cast<std::size_t>((reader_searches_ ? 4 : 16) * threads));
  // However many pieces are ahead, those of a log of dense stamp lines,
  // each cut short, hold no more than 32 of them would.
  most_held_findings_ = 32 * search_.most_findings;
  pool_->Add(this, threads);
}

LogSearch::~LogSearch() {
  // The pieces being searched when the scan is done with the log still
  // store what they found here.
  pool_->Remove(this);
  std::unique_lock<std::mutex> lock(pool_->Mutex());
  draining_ = true;
  pool_->Stored().wait(lock, [this] { return searching_ == 0; });
}

bool LogSearch::Claimable() const {
  return next_piece_ < pieces_ &&
         claims_ < first_kept_ + static_cast<std::int64_t>(slots_.size()) &&
         held_findings_ < most_held_findings_;
}

std::int64_t LogSearch::PieceAfter(std::int64_t piece) const {
  const std::int64_t next = piece + 1;
  if (next >= pieces_ || !search_.next_data)
    return next;
  // A line begins right after a line end, and a hole holds only NUL bytes:
  // where the byte before the next piece lies in a hole, no line begins
  // before the byte after the hole's end, and the pieces that end by then
  // hold nothing to search. Asked once a claim, under the claims' lock: one
  // system call beside the search of a whole piece.
  const std::int64_t data = search_.next_data(next * search_.piece_bytes - 1);
  return std::clamp((data + 1) / search_.piece_bytes, next, pieces_);
}

void LogSearch::SearchNextPiece(std::unique_lock<std::mutex>& lock, PieceWindow& window) {
  const std::int64_t claim = claims_++;
  const std::int64_t piece = next_piece_;
  next_piece_ = PieceAfter(piece);
  ++searching_;
  lock.unlock();
  PieceFindings findings = SearchPieceOrGiveUp(search_, piece, window);
  lock.lock();
  --searching_;
  held_findings_ += findings.possible_headers.size();
  slots_[static_cast<std::size_t>(claim) % slots_.size()] = {
      .claim = claim, .done = true, .findings = std::move(findings)};
  // Only the reader of the log waits for a piece, and only for one.
  if (claim == awaited_ || (draining_ && searching_ == 0))
    pool_->Stored().notify_all();
}

const PieceFindings* LogSearch::WaitForFindings(std::int64_t claim) {
  std::unique_lock<std::mutex> lock(pool_->Mutex());
  for (;;) {
    if (claim >= claims_ && next_piece_ >= pieces_)
      return nullptr;
    const Slot& slot = slots_[static_cast<std::size_t>(claim) % slots_.size()];
    if (slot.claim == claim && slot.done)
      return &slot.findings;
    // The calling thread searches as well, rather than wait, where it
    // should: always for the piece it needs before anyone has it, and
    // where the log holds nothing for it to read, as the last piece it
    // passed held nothing.
    if (Claimable() && (reader_searches_ || claim >= claims_ || passed_empty_piece_)) {
      SearchNextPiece(lock, pool_->CallerWindow());
      continue;
    }
    awaited_ = claim;
    pool_->Stored().wait(lock);
    awaited_ = -1;
  }
}

void LogSearch::Release(std::int64_t claim) {
  std::lock_guard<std::mutex> lock(pool_->Mutex());
  const bool findings_held_back = held_findings_ >= most_held_findings_;
  first_kept_ = claim + 1;
  // Its memory goes now, not when the slot is used again.
  Slot& slot = slots_[static_cast<std::size_t>(claim) % slots_.size()];
  held_findings_ -= slot.findings.possible_headers.size();
  passed_empty_piece_ = slot.findings.possible_headers.empty();
  slot.findings = PieceFindings{};
  // The slot let go may be the one a search thread waits to claim; where
  // the findings held the pieces back, the room they leave may be many.
  if (Claimable())
    pool_->WorkMayBeClaimable(findings_held_back);
}

bool LogSearch::StartsLine(std::int64_t at) const {
  if (at == 0)
    return true;
  char before = 0;
  try {
    return search_.read(&before, 1, at - 1) == 1 && before == '\n';
  } catch (const Failure&) {
    return false;
  }
}

std::optional<std::int64_t> LogSearch::LinesBetween(std::int64_t from, std::int64_t to) const {
  if (to - from > kLongestCountedRun)
    return std::nullopt;
  std::int64_t lines = 0;
  char bytes[4 << 10];
  try {
    while (from < to) {
      const std::size_t got = search_.read(
          bytes, static_cast<std::size_t>(std::min<std::int64_t>(to - from, sizeof bytes)), from);
      if (got == 0)
        return std::nullopt;
      lines += std::count(bytes, bytes + got, '\n');
      from += static_cast<std::int64_t>(got);
    }
  } catch (const Failure&) {
    return std::nullopt;
  }
  return lines;
}

std::optional<bool> LogSearch::ReadAsHeader(const PossibleHeader& header, std::int64_t from) const {
  // Within the run of separator lines above the line, only the parity of
  // the count of its lines from where the reading enters it decides
  // (piece_search.h).
  if (header.run_line_count == 0)
    return std::nullopt;
  if (header.run_first_line >= from)
    return header.run_line_count % 2 == 1;
  // The search begins inside the run: only its lines from `from` on count.
  std::optional<std::int64_t> lines = LinesBetween(from, header.line);
  if (!lines)
    return std::nullopt;
  return *lines % 2 == 1;
}

std::optional<std::int64_t> LogSearch::NextInPiece(const PieceFindings& findings,
                                                   std::int64_t from) {
  for (; walk_header_ < findings.possible_headers.size(); ++walk_header_) {
    const PossibleHeader& header = findings.possible_headers[walk_header_];
    if (header.line <= from)
      continue;
    // Where it cannot be told, the line-by-line search reads it all.
    std::optional<bool> read_as_header = ReadAsHeader(header, from);
    if (!read_as_header)
      return from;
    if (*read_as_header)
      return header.separator_above;
  }
  // Past what a piece cut short kept, only the line-by-line search knows.
  if (findings.cut_short && from < findings.next_piece_line)
    return from;
  if (findings.data_ends_here)
    return std::max(findings.end_read_from, from);
  return std::nullopt;
}

std::int64_t LogSearch::NextReadingPlace(std::int64_t from, std::optional<bool> starts_line) {
  // A line the board had not ended when it was read: only the line-by-line
  // search knows how it goes on. The reading channel almost always holds
  // the byte before, which then costs no read.
  if (!(starts_line ? *starts_line : StartsLine(from)))
    return from;
  for (;; ++walk_claim_, walk_header_ = 0) {
    const PieceFindings* findings = WaitForFindings(walk_claim_);
    if (!findings)
      return from;
    if (std::optional<std::int64_t> place = NextInPiece(*findings, from))
      return *place;
    Release(walk_claim_);
  }
}

}  // namespace dayscan
