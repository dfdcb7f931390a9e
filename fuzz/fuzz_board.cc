#include "fuzz_board.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/console.h"
#include "platform/failure.h"
#include "platform/text_to_number.h"
#include "run/run.h"

namespace dayscan {

namespace {

constexpr char kHeaderFile[] = "DAYSCAN.HDR";
constexpr char kTemplate[] = "DAYSCAN.RIP";
constexpr char kColumnHeading[] = "#   Caller            From";

// Every name on the board with its text; a directory has none.
struct Entry {
  bool directory = false;
  std::string text;
  bool operator==(const Entry&) const = default;
};
using Snapshot = std::map<std::string, Entry>;

Snapshot Take(const MemoryFileSystem& board) {
  Snapshot snapshot;
  for (const auto& [name, node] : board.nodes)
    snapshot[name] = Entry{node.directory, node.directory ? "" : *node.data};
  return snapshot;
}

bool IsLeftOverNewFile(const std::string& name) {
  constexpr std::string_view kNew = "DAYSCAN.TMP";
  if (name.size() < kNew.size() || name.compare(name.size() - kNew.size(), kNew.size(), kNew) != 0)
    return false;
  return name.size() == kNew.size() || name[name.size() - kNew.size() - 1] == '/';
}

std::string CrLfLines(const std::vector<std::string>& lines, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t n = from; n < to && n < lines.size(); ++n)
    text += lines[n] + "\r\n";
  return text;
}

// Nothing but the outputs is made or changed, and only empty files (and a
// new file left by a killed run) are deleted.
void CheckOnlyOutputsChange(const Snapshot& before, const Snapshot& after, const BoardRun& run) {
  auto is_output = [&](const std::string& name) { return name == run.bulletin || name == run.rip; };
  for (const auto& [name, entry] : before) {
    auto now = after.find(name);
    if (now == after.end()) {
      Check(is_output(name) || IsLeftOverNewFile(name) || (!entry.directory && entry.text.empty()),
            "only empty files are deleted");
    } else if (!(now->second == entry)) {
      Check(is_output(name), "no file but the outputs changes");
    }
  }
  for (const auto& [name, entry] : after) {
    // One left by a killed run stays until a run writes beside it.
    auto was = before.find(name);
    Check(!IsLeftOverNewFile(name) || (was != before.end() && was->second == entry),
          "no DAYSCAN.TMP is left");
    Check(before.count(name) == 1 || is_output(name), "no file but the outputs is made");
  }
}

// The text of `name` in the snapshot, and whether it is there as a file.
bool FileIn(const Snapshot& snapshot, const std::string& name, std::string* text) {
  auto entry = snapshot.find(name);
  if (entry == snapshot.end() || entry->second.directory)
    return false;
  *text = entry->second.text;
  return true;
}

void CheckRipBulletin(const Snapshot& before, const Snapshot& after, const BoardRun& run,
                      const RunOutcome& outcome) {
  std::string template_text;
  bool has_template = FileIn(before, kTemplate, &template_text) && !template_text.empty();
  std::string rip_before;
  std::string rip;
  bool had_rip = FileIn(before, run.rip, &rip_before);
  bool has_rip = FileIn(after, run.rip, &rip);
  bool rip_written = has_rip && (!had_rip || rip != rip_before);
  bool complete = outcome.status == 0 && run.writes;
  if (rip_written)
    Check(has_template && !outcome.bulletin.empty(), "a RIP bulletin comes only from a template");
  if (complete && has_template)
    Check(has_rip, "a complete run writes the RIP bulletin");
  if (rip_written || (complete && has_template)) {
    std::vector<std::string> lines = DosLines(template_text);
    Check(lines.size() >= 8, "a template of fewer than eight lines writes no RIP bulletin");
    Check(rip == CrLfLines(lines, 0, 6) + outcome.bulletin + CrLfLines(lines, 7, lines.size()),
          "the RIP bulletin is template lines 1 to 6, the bulletin, then the rest");
  }
}

void CheckBulletin(const Snapshot& before, const RunOutcome& outcome) {
  Check(EveryLineEndsInCrLf(outcome.bulletin), "every bulletin line ends in CR LF");
  std::string header;
  if (!FileIn(before, kHeaderFile, &header))
    header.clear();
  if (outcome.bulletin.find(kColumnHeading) != std::string::npos)
    Check(outcome.bulletin.starts_with(CrLfLines(DosLines(header), 0, std::string::npos) + "\r\n"),
          "the bulletin begins with the header file's lines");
}

// Where `needle` stands last in `text`. A compare at every place would cost
// the fuzzer's tracing of each one; the first byte is looked at first.
std::size_t LastOf(std::string_view text, std::string_view needle) {
  for (std::size_t at = text.size(); at >= needle.size(); --at) {
    std::size_t start = at - needle.size();
    if (text[start] == needle[0] && text.substr(start, needle.size()) == needle)
      return start;
  }
  return std::string_view::npos;
}

}  // namespace

RunOutcome RunCheckedBoard(MemoryFileSystem& board, const BoardRun& run) {
  const Snapshot before = Take(board);
  auto console = std::make_unique<Console>();
  RunOutcome outcome;
  outcome.status =
      RunDayscan(*console, [] { return Date{6, 14, 1994}; }, run.tail, MemoryFileOps(board));
  Check(run.statuses.count(outcome.status) == 1, "the exit status is one the tail allows");
  Check(board.handles.empty(), "every file is closed");
  const Snapshot after = Take(board);
  CheckOnlyOutputsChange(before, after, run);

  std::string old_bulletin;
  bool had_bulletin = FileIn(before, run.bulletin, &old_bulletin);
  bool has_bulletin = FileIn(after, run.bulletin, &outcome.bulletin);
  outcome.bulletin_written = has_bulletin && (!had_bulletin || outcome.bulletin != old_bulletin);
  if (outcome.status == 0 && run.writes)
    Check(has_bulletin, "a complete run writes the bulletin");
  CheckBulletin(before, outcome);
  CheckRipBulletin(before, after, run, outcome);
  return outcome;
}

void CheckNumberedBulletin(const RunOutcome& outcome, std::size_t header_lines) {
  const std::string& bulletin = outcome.bulletin;
  bool finished =
      bulletin.size() >= 9 && bulletin.compare(bulletin.size() - 9, 9, "@PAUSE@\r\n") == 0;
  if (outcome.status == 0)
    Check(finished, "the bulletin is finished");
  if (!finished)
    return;
  int caller_lines = 0;
  std::size_t at = 0;
  for (std::size_t line = 0; at < bulletin.size(); ++line) {
    // Compared byte by byte, which costs the fuzzer less than a compare.
    if (line >= header_lines && bulletin.size() - at >= 3 && bulletin[at] == '<' &&
        bulletin[at + 1] == '3' && bulletin[at + 2] == '>')
      ++caller_lines;
    at = bulletin.find('\n', at) + 1;
  }
  // The totals box follows the legend, which no caller's text can begin a
  // line with.
  std::size_t legend = LastOf(bulletin, "\r\n<11>C <12>= ");
  std::size_t box = LastOf(bulletin, "<16>Calls:<17>");
  if (legend != std::string::npos && box != std::string::npos && box > legend)
    Check(std::atoi(bulletin.c_str() + box + 14) == caller_lines, "Calls counts the caller lines");
}

bool NodeCountEndsSoon(const std::string& settings, float most) {
  std::vector<std::string> lines = DosLines(settings);
  if (lines.size() < 4)
    return true;
  try {
    return TextToNumber(lines[3]) <= most;
  } catch (const Failure&) {
    return true;  // an overflow is a failure the run must handle
  }
}

void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    abort();
  }
}

std::vector<std::string> DosLines(std::string_view text) {
  text = text.substr(0, text.find('\x1a'));
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      lines.emplace_back(text);
      break;
    }
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    lines.emplace_back(line);
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool EveryLineEndsInCrLf(std::string_view bulletin) {
  if (bulletin.empty())
    return true;
  if (bulletin.size() < 2 || bulletin.substr(bulletin.size() - 2) != "\r\n")
    return false;
  for (std::size_t at = bulletin.find('\n'); at != std::string_view::npos;
       at = bulletin.find('\n', at + 1)) {
    if (at == 0 || bulletin[at - 1] != '\r')
      return false;
  }
  return true;
}

std::vector<std::string> SplitInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  for (;;) {
    std::size_t split = input.find(std::string_view("\0\0", 2));
    parts.emplace_back(input.substr(0, split));
    if (split == std::string_view::npos)
      return parts;
    input.remove_prefix(split + 2);
  }
}

}  // namespace dayscan
