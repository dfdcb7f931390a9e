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

// The run of lines holding a separator right above a line.
struct Run {
  std::int64_t line = 0;       // the line below it
  std::int64_t separator = 0;  // the line right above that, when it holds one
  std::int64_t top = 0;
  std::int64_t lines = 0;
  bool counted = true;
};

// What the search of one piece has found so far, as it moves through it.
struct PieceScan {
  const PieceSearch& search;
  PieceWindow& window;
  std::int64_t first;  // the piece's first line
  // The lines holding the stamp that stand below a separator line, judged
  // while the window holds them, and the last line judged.
  std::vector<PossibleHeader> stamp_lines = {};
  Run last_stamp_line = {-1, 0, 0, 0, true};
  std::vector<std::int64_t> long_lines = {};
  // The look-out for long lines: a line end, and where it looks for the
  // first one after it.
  std::int64_t line_end = first - 1;
  std::int64_t look_from = first - 1 + kLineEndStep;
  // The stamp search goes on here; past a long line, at the next line end.
  std::int64_t stamp_from = first;
  bool stamp_waits_for_line_end = false;
  // The first line holding the stamp left unjudged once the piece keeps as
  // many as it may, or -1.
  std::int64_t cut = -1;
};

// The run of separator lines right above `line`, counted back at most
// kLongestCountedRun bytes; a run that reaches the last line judged before
// it goes on as that line's run.
Run RunAbove(NearBytes& near, std::int64_t line, const Run& last) {
  Run run{line, 0, line, 0, true};
  const std::int64_t floor = std::max<std::int64_t>(0, line - kLongestCountedRun);
  while (run.top > 0) {
    const std::int64_t before = near.FindLast('\n', floor, run.top - 1);
    if (before < 0 && floor > 0) {
      run.counted = false;
      return run;
    }
    const std::int64_t above = before + 1;
    if (!near.HoldSeparator(above, run.top - 1))
      return run;
    if (run.lines == 0)
      run.separator = above;
    run.top = above;
    ++run.lines;
    if (above == last.line) {
      run.top = last.top;
      run.lines += last.lines;
      run.counted = last.counted;
      return run;
    }
  }
  return run;
}

// Judges `line` by the run of separator lines above it, and keeps it when it
// stands below one; `last` is the line judged before it, and becomes this.
void Judge(NearBytes& near, std::int64_t line, Run& last, std::vector<PossibleHeader>& kept) {
  last = RunAbove(near, line, last);
  if (last.lines > 0 || !last.counted)
    kept.push_back({line, last.separator, last.top, last.counted ? last.lines : 0});
}

// Notes the line that ends at `end`, a line end at least a line's length
// after the last one, when it is longer than a line is read.
void NoteLongLine(PieceScan& scan, std::int64_t end) {
  NearBytes near(scan.search, scan.window);
  const std::int64_t before = near.FindLast('\n', scan.line_end + 1, scan.look_from);
  const std::int64_t line = (before >= 0 ? before : scan.line_end) + 1;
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

// Judges the line that holds today's stamp at `hit`: a line that may open a
// record of today is noted. Lines too long to read are left to the look-out
// for them, and the last line of the data to the end of the search. Returns
// where the stamp search goes on.
std::int64_t JudgeStampLine(PieceScan& scan, std::int64_t hit) {
  NearBytes near(scan.search, scan.window);
  const std::int64_t reach = static_cast<std::int64_t>(kLongestLine) + 1;
  const std::int64_t floor = std::max<std::int64_t>(0, hit - reach);
  const std::int64_t before = near.FindLast('\n', floor, hit);
  const std::int64_t end =
      before < 0 && floor > 0
          ? -1
          : near.Find('\n', hit, std::min(before + 1 + reach + 1, scan.window.data_end));
  if (end < 0) {
    scan.stamp_waits_for_line_end = true;
    return hit + 1;
  }
  const std::int64_t line = before + 1;
  const std::int64_t length = end - line - (near.Find('\r', end - 1, end) >= 0 ? 1 : 0);
  if (length <= static_cast<std::int64_t>(kLongestLine) && near.Find('[', line, end) >= 0) {
    if (scan.stamp_lines.size() >= scan.search.most_findings) {
      scan.cut = line;
      return end + 1;
    }
    // Room for all it may keep at once: a vector that grows leaves blocks
    // of every size behind, on every thread.
    if (scan.stamp_lines.empty())
      scan.stamp_lines.reserve(scan.search.most_findings);
    Judge(near, line, scan.last_stamp_line, scan.stamp_lines);
  }
  return end + 1;
}

// Looks for today's stamp in the bytes that begin at `at`.
void LookForStamps(PieceScan& scan, std::string_view bytes, std::int64_t at) {
  const std::int64_t end = at + static_cast<std::int64_t>(bytes.size());
  while (scan.stamp_from < end && scan.cut < 0) {
    const std::size_t from =
        static_cast<std::size_t>(std::max<std::int64_t>(scan.stamp_from - at, 0));
    if (scan.stamp_waits_for_line_end) {
      const void* line_end = std::memchr(bytes.data() + from, '\n', bytes.size() - from);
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

// What the piece holds: the lines noted that stand below a separator line,
// in order, and, when the data ended in it at `data_end`, where the reading
// of its end must begin. A piece cut short keeps only what stands before
// its cut, and is read line by line from there to `next`.
PieceFindings Conclude(PieceScan& scan, std::optional<std::int64_t> data_end, std::int64_t next) {
  NearBytes near(scan.search, scan.window);
  std::vector<PossibleHeader> long_lines;
  Run last{-1, 0, 0, 0, true};
  for (std::int64_t line : scan.long_lines) {
    if (scan.cut >= 0 && line >= scan.cut)
      break;
    Judge(near, line, last, long_lines);
  }
  PieceFindings findings;
  findings.headers.reserve(scan.stamp_lines.size() + long_lines.size());
  findings.cut = scan.cut >= 0;
  findings.next_line = next;
  std::merge(scan.stamp_lines.begin(), scan.stamp_lines.end(), long_lines.begin(),
             long_lines.end(), std::back_inserter(findings.headers),
             [](const PossibleHeader& a, const PossibleHeader& b) { return a.line < b.line; });
  if (!data_end)
    return findings;
  if (!findings.headers.empty()) {
    const PossibleHeader& h = findings.headers.back();
    last = {h.line, h.separator, h.run_top, h.run_lines, h.run_lines > 0};
  }
  // The look-out for long lines has seen no line end from where it looks
  // on, so the last one stands before that place.
  const std::int64_t before =
      near.FindLast('\n', scan.line_end + 1, std::min(*data_end, scan.look_from));
  const Run end = RunAbove(near, (before >= 0 ? before : scan.line_end) + 1, last);
  findings.stop = end.counted ? end.top : -1;
  findings.ended = true;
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
  if (!first) {
    PieceFindings findings;
    findings.stop = -1;
    findings.ended = data_ended;
    return findings;
  }
  // The lines of the piece end where the next piece's begin; the last piece
  // runs to the end of the data, which may yet grow.
  std::int64_t next = INT64_MAX;
  if (end < search.length)
    next = FirstLineIn(search, end, search.length + 1, data_ended).value_or(INT64_MAX);
  PieceScan scan{search, w, *first};
  // Each look at the window keeps the bytes where a stamp may stand across
  // its end.
  const std::size_t keep = std::max<std::size_t>(search.today.stamp.size(), 1) - 1;
  for (std::int64_t at = *first;;) {
    std::string_view bytes = Held(search, w, at, keep + 1);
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
  return Conclude(scan, ended ? std::optional<std::int64_t>(w.data_end) : std::nullopt, next);
}

}  // namespace dayscan
