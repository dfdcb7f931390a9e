#include "scan/piece_search.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>

#include "scan/log_bytes.h"

namespace dayscan {

namespace {

// A line too long to read runs on past a place this far after a line end
// without one of its own (see LookForLongLines).
constexpr std::int64_t kLineEndStep = kLongestLine / 2;

// The run of lines holding a separator right above one line, as the search
// of a piece counts it back from that line.
struct SeparatorRun {
  std::int64_t line_below = 0;
  /// The run's last line, right above `line_below`, when the run holds one.
  std::int64_t last_line = 0;
  /// Where the run begins, and how many lines it holds: `line_below` and 0
  /// when the line right above holds no separator.
  std::int64_t first_line = 0;
  std::int64_t line_count = 0;
  /// False when the run reaches further back than kLongestCountedRun, and
  /// so was not counted to its first line.
  bool counted = true;
};

// Stands for the line judged before the first: no run goes on as its run.
constexpr SeparatorRun kNoLineJudged{.line_below = -1};

// The run above a finding, as it was counted (not counted: a count of 0).
SeparatorRun RunOf(const PossibleHeader& header) {
  return {.line_below = header.line,
          .last_line = header.separator_above,
          .first_line = header.run_first_line,
          .line_count = header.run_line_count,
          .counted = header.run_line_count > 0};
}

// What the search of one piece has found so far, as it moves through it.
struct PieceScan {
  const PieceSearch& search;
  PieceWindow& window;
  std::int64_t first_line;  // the piece's first line
  // The lines holding the stamp that stand below a separator line, judged
  // while the window holds them, and the run above the last line judged.
  std::vector<PossibleHeader> stamp_lines = {};
  SeparatorRun last_stamp_line_run = kNoLineJudged;
  // The lines too long to read, to be judged once the piece is searched.
  std::vector<std::int64_t> long_lines = {};
  // The look-out for long lines: a line end, and where it looks for the
  // first one after it.
  std::int64_t line_end = first_line - 1;
  std::int64_t look_from = first_line - 1 + kLineEndStep;
  // The stamp search goes on here; past a long line, at the next line end.
  std::int64_t stamp_from = first_line;
  bool stamp_waits_for_line_end = false;
  // The first line holding the stamp left unjudged once the piece keeps as
  // many as it may, or -1.
  std::int64_t cut_at = -1;
};

// The run of separator lines right above `line`, counted back at most
// kLongestCountedRun bytes. A run that reaches `previous`'s line, the last
// line judged before this one, goes on as `previous`'s run: counted once.
SeparatorRun RunAbove(NearBytes& near, std::int64_t line, const SeparatorRun& previous) {
  SeparatorRun run{.line_below = line, .first_line = line};
  const std::int64_t floor = std::max<std::int64_t>(0, line - kLongestCountedRun);
  while (run.first_line > 0) {
    const std::int64_t end_before = near.FindLast('\n', floor, run.first_line - 1);
    if (end_before < 0 && floor > 0) {
      run.counted = false;
      return run;
    }
    const std::int64_t above = end_before + 1;
    if (!near.HoldsSeparator(above, run.first_line - 1))
      return run;
    if (run.line_count == 0)
      run.last_line = above;
    run.first_line = above;
    ++run.line_count;
    if (above == previous.line_below) {
      run.first_line = previous.first_line;
      run.line_count += previous.line_count;
      run.counted = previous.counted;
      return run;
    }
  }
  return run;
}

// The line below `run` as a finding, when it stands below a separator line
// (or may: the run was not counted).
std::optional<PossibleHeader> BelowSeparator(const SeparatorRun& run) {
  if (run.line_count == 0 && run.counted)
    return std::nullopt;
  return PossibleHeader{.line = run.line_below,
                        .separator_above = run.last_line,
                        .run_first_line = run.first_line,
                        .run_line_count = run.counted ? run.line_count : 0};
}

// Judges `line` by the run of separator lines above it and keeps it when it
// stands below one; `previous` is the run of the line judged before it, and
// becomes this line's.
void JudgeLine(NearBytes& near, std::int64_t line, SeparatorRun& previous,
               std::vector<PossibleHeader>& kept) {
  previous = RunAbove(near, line, previous);
  if (std::optional<PossibleHeader> header = BelowSeparator(previous))
    kept.push_back(*header);
}

// Notes the line that ends at `end`, a line end at least a line's length
// after the last one, when it is longer than a line is read.
void NoteLongLine(PieceScan& scan, std::int64_t end) {
  NearBytes near(scan.search, scan.window);
  const std::int64_t end_before = near.FindLast('\n', scan.line_end + 1, scan.look_from);
  const std::int64_t line = (end_before >= 0 ? end_before : scan.line_end) + 1;
  const std::int64_t length = end - line;  // with its CR, if it has one
  if (length > static_cast<std::int64_t>(kLongestLine) + 1 ||
      (length == static_cast<std::int64_t>(kLongestLine) + 1 && near.Find('\r', end - 1, end) < 0))
    scan.long_lines.push_back(line);
}

// Looks out for lines longer than a line is read in the bytes that begin at
// `at`, with one look every half a line's length: from a line end it knows,
// it looks for the first line end at least half a line's length further on.
// A line too long to read runs over that place, so the line end found there
// is its own, and stands more than a line's length after the one known.
void LookForLongLines(PieceScan& scan, std::string_view bytes, std::int64_t at) {
  // No bytes (past a hole) have nothing to look at, and no place to look in.
  if (bytes.empty())
    return;
  const std::int64_t end = at + static_cast<std::int64_t>(bytes.size());
  while (scan.look_from < end) {
    const std::int64_t from = std::max(scan.look_from, at);
    const char* start = bytes.data() + (from - at);
    const void* hit = std::memchr(start, '\n', static_cast<std::size_t>(end - from));
    if (!hit) {
      // The place looked from stays: the line end may come in the next bytes.
      return;
    }
    const std::int64_t found = from + (static_cast<const char*>(hit) - start);
    if (found - scan.line_end - 1 > static_cast<std::int64_t>(kLongestLine))
      NoteLongLine(scan, found);
    scan.line_end = found;
    scan.look_from = found + kLineEndStep;
  }
}

// The line that holds the byte at `at`: where it begins and where its line
// end stands, when both lie within a line's length of `at`.
struct LineAround {
  std::int64_t begin = 0;
  std::int64_t end = -1;  // -1: too far away, a line too long to read
};

LineAround FindLineAround(NearBytes& near, const PieceWindow& window, std::int64_t at) {
  const std::int64_t reach = static_cast<std::int64_t>(kLongestLine) + 1;
  const std::int64_t floor = std::max<std::int64_t>(0, at - reach);
  const std::int64_t end_before = near.FindLast('\n', floor, at);
  if (end_before < 0 && floor > 0)
    return {};
  return {.begin = end_before + 1,
          .end = near.Find('\n', at, std::min(end_before + 1 + reach + 1, window.data_end))};
}

// Judges the line that holds today's stamp at `hit`: a line that may open a
// record of today is noted. Lines too long to read are left to the look-out
// for them, and the last line of the data to the end of the search. Returns
// where the stamp search goes on.
std::int64_t JudgeStampLine(PieceScan& scan, std::int64_t hit) {
  NearBytes near(scan.search, scan.window);
  const LineAround line = FindLineAround(near, scan.window, hit);
  if (line.end < 0) {
    scan.stamp_waits_for_line_end = true;
    return hit + 1;
  }
  const std::int64_t length =
      line.end - line.begin - (near.Find('\r', line.end - 1, line.end) >= 0 ? 1 : 0);
  if (length > static_cast<std::int64_t>(kLongestLine) || near.Find('[', line.begin, line.end) < 0)
    return line.end + 1;
  if (scan.stamp_lines.size() >= scan.search.most_findings) {
    scan.cut_at = line.begin;
    return line.end + 1;
  }
  // Room for all it may keep at once: a vector that grows leaves blocks of
  // every size behind, on every thread.
  if (scan.stamp_lines.empty())
    scan.stamp_lines.reserve(scan.search.most_findings);
  JudgeLine(near, line.begin, scan.last_stamp_line_run, scan.stamp_lines);
  return line.end + 1;
}

// Looks for today's stamp in the bytes that begin at `at`.
void LookForStamps(PieceScan& scan, std::string_view bytes, std::int64_t at) {
  const std::int64_t end = at + static_cast<std::int64_t>(bytes.size());
  while (scan.stamp_from < end && scan.cut_at < 0) {
    const std::size_t from =
        static_cast<std::size_t>(std::max<std::int64_t>(scan.stamp_from - at, 0));
    if (scan.stamp_waits_for_line_end) {
      // No bytes (past a hole) hold no line end, and have no place to look in.
      const void* line_end = from < bytes.size()
                                 ? std::memchr(bytes.data() + from, '\n', bytes.size() - from)
                                 : nullptr;
      scan.stamp_from =
          line_end ? at + (static_cast<const char*>(line_end) - bytes.data()) + 1 : end;
      scan.stamp_waits_for_line_end = !line_end;
      continue;
    }
    const std::size_t hit = scan.search.today.Find(bytes, from);
    if (hit == std::string_view::npos) {
      // A stamp may stand across the end of these bytes.
      const std::int64_t stamp = static_cast<std::int64_t>(scan.search.today.stamp.size());
      scan.stamp_from = std::max(scan.stamp_from, end - std::max<std::int64_t>(stamp, 1) + 1);
      return;
    }
    scan.stamp_from = JudgeStampLine(scan, at + static_cast<std::int64_t>(hit));
  }
}

// The long lines noted that stand below a separator line, those before the
// cut of a piece cut short, and the run above the last one judged.
struct JudgedLongLines {
  std::vector<PossibleHeader> kept;
  SeparatorRun last_run = kNoLineJudged;
};

JudgedLongLines JudgeLongLines(const PieceScan& scan, NearBytes& near) {
  JudgedLongLines judged;
  for (std::int64_t line : scan.long_lines) {
    if (scan.cut_at >= 0 && line >= scan.cut_at)
      break;
    JudgeLine(near, line, judged.last_run, judged.kept);
  }
  return judged;
}

// Both lists of findings, in the order of the log.
std::vector<PossibleHeader> InLogOrder(const std::vector<PossibleHeader>& stamp_lines,
                                       const std::vector<PossibleHeader>& long_lines) {
  std::vector<PossibleHeader> merged;
  merged.reserve(stamp_lines.size() + long_lines.size());
  std::merge(stamp_lines.begin(), stamp_lines.end(), long_lines.begin(), long_lines.end(),
             std::back_inserter(merged),
             [](const PossibleHeader& a, const PossibleHeader& b) { return a.line < b.line; });
  return merged;
}

// Where the line-by-line reading of the end of the data, which ends at
// `data_end` in this piece, must begin: the first line of the run of
// separator lines above the last line, or -1 when that run is too long to
// count. A run that reaches `previous`'s line goes on as its run.
std::int64_t EndReadFrom(const PieceScan& scan, NearBytes& near, std::int64_t data_end,
                         const SeparatorRun& previous) {
  // The look-out for long lines has seen no line end from where it looks
  // on, so the last one stands before that place.
  const std::int64_t end_before =
      near.FindLast('\n', scan.line_end + 1, std::min(data_end, scan.look_from));
  const std::int64_t last_line = (end_before >= 0 ? end_before : scan.line_end) + 1;
  const SeparatorRun run = RunAbove(near, last_line, previous);
  return run.counted ? run.first_line : -1;
}

// What the piece holds: the lines noted that stand below a separator line,
// in order, and, when the data ended in it at `data_end`, where the reading
// of its end must begin. A piece cut short keeps only what stands before
// its cut, and is read line by line from there to `next_piece_line`.
PieceFindings Findings(const PieceScan& scan, std::optional<std::int64_t> data_end,
                       std::int64_t next_piece_line) {
  NearBytes near(scan.search, scan.window);
  const JudgedLongLines long_lines = JudgeLongLines(scan, near);
  PieceFindings findings{.possible_headers = InLogOrder(scan.stamp_lines, long_lines.kept),
                         .cut_short = scan.cut_at >= 0,
                         .next_piece_line = next_piece_line};
  if (!data_end)
    return findings;
  // The last line's run may reach the last line judged: the last finding,
  // or else the last long line judged.
  const SeparatorRun previous = findings.possible_headers.empty()
                                    ? long_lines.last_run
                                    : RunOf(findings.possible_headers.back());
  findings.end_read_from = EndReadFrom(scan, near, *data_end, previous);
  findings.data_ends_here = true;
  return findings;
}

}  // namespace

std::int64_t PastHole(const PieceSearch& search, std::string_view bytes, std::int64_t end,
                      std::int64_t limit) {
  if (!search.next_data || bytes.empty() || bytes.back() != '\0')
    return end;
  return std::clamp(search.next_data(end), end, limit);
}

PieceFindings SearchPiece(const PieceSearch& search, std::int64_t piece, PieceWindow& w) {
  w.start = 0;
  w.size = 0;
  w.data_end = search.length;
  const std::int64_t begin = piece * search.piece_bytes;
  const std::int64_t end = std::min(begin + search.piece_bytes, search.length);
  // A piece in which no line begins has nothing to search: the line that
  // covers it is searched with the piece where it begins.
  bool data_ended = false;
  std::optional<std::int64_t> first = FirstLineIn(search, begin, end, data_ended);
  if (!first)
    return {.end_read_from = -1, .data_ends_here = data_ended};
  // The lines of the piece end where the next piece's begin; the last piece
  // runs to the end of the data, which may yet grow.
  std::int64_t next = INT64_MAX;
  if (end < search.length)
    next = FirstLineIn(search, end, search.length + 1, data_ended).value_or(INT64_MAX);
  PieceScan scan{.search = search, .window = w, .first_line = *first};
  // Each look at the window keeps the bytes where a stamp may stand across
  // its end.
  const std::size_t keep = std::max<std::size_t>(search.today.stamp.size(), 1) - 1;
  for (std::int64_t at = *first;;) {
    std::string_view bytes = WindowFrom(search, w, at, keep + 1);
    const std::int64_t limit = std::min(next, w.data_end);
    bytes = bytes.substr(0, static_cast<std::size_t>(std::max<std::int64_t>(limit - at, 0)));
    LookForLongLines(scan, bytes, at);
    LookForStamps(scan, bytes, at);
    const std::int64_t bytes_end = at + static_cast<std::int64_t>(bytes.size());
    if (bytes_end >= limit)
      break;
    const std::int64_t past_hole = PastHole(search, bytes, bytes_end, limit);
    at = past_hole > bytes_end ? past_hole : bytes_end - static_cast<std::int64_t>(keep);
  }
  const bool ended = w.data_end < next;
  return Findings(scan, ended ? std::optional<std::int64_t>(w.data_end) : std::nullopt, next);
}

}  // namespace dayscan
