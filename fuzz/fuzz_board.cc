#include "fuzz_board.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_heading.h"
#include "platform/console/console.h"
#include "platform/support/failure.h"
#include "platform/support/text_to_number.h"
#include "platform/system/date.h"
#include "run/run.h"
#include "testing/sys_file_memory.h"

namespace dayscan {

namespace {

constexpr char kHeaderFile[] = "DAYSCAN.HDR";
constexpr char kTemplate[] = "DAYSCAN.RIP";
constexpr char kColumnHeading[] = "#   Caller            From";

// Every name on the board with its text; a directory has none. In the
// board's order of names, so that it is compared with the board as it
// stands in one walk.
struct Entry {
  std::string name;
  bool directory = false;
  std::string text;
};
using Snapshot = std::vector<Entry>;

Snapshot Take(const MemoryFileSystem& board) {
  Snapshot snapshot;
  snapshot.reserve(board.nodes.size());
  for (const auto& [name, node] : board.nodes)
    snapshot.push_back(Entry{name, node.directory, node.directory ? "" : *node.data});
  return snapshot;
}

// The new file of an output: its name with the extension's last letter "$".
bool IsNewFileOf(std::string_view name, std::string_view output) {
  return !output.empty() && name.size() == output.size() && name.back() == '$' &&
         name.substr(0, name.size() - 1) == output.substr(0, output.size() - 1);
}

bool Unchanged(const Entry& entry, const MemoryNode& node) {
  return entry.directory == node.directory && (node.directory || entry.text == *node.data);
}

// Nothing but the outputs is made or changed, and nothing is deleted but a
// new file left by a killed run. Both sides are in the order of names, so
// one walk pairs them.
void CheckOnlyOutputsChange(const Snapshot& before, const MemoryFileSystem& board,
                            const BoardRun& run) {
  auto is_output = [&](std::string_view name) { return name == run.bulletin || name == run.rip; };
  auto is_new_file = [&](std::string_view name) {
    return IsNewFileOf(name, run.bulletin) || IsNewFileOf(name, run.rip);
  };
  auto was = before.begin();
  auto now = board.nodes.begin();
  while (was != before.end() || now != board.nodes.end()) {
    if (now == board.nodes.end() || (was != before.end() && was->name < now->first)) {
      Check(is_new_file(was->name), "nothing is deleted but a new file left by a killed run");
      ++was;
    } else if (was == before.end() || now->first < was->name) {
      Check(!is_new_file(now->first), "no new file is left");
      Check(is_output(now->first), "no file but the outputs is made");
      ++now;
    } else {
      // One left by a killed run stays until a run writes beside it.
      Check(is_output(was->name) || Unchanged(*was, now->second),
            is_new_file(was->name) ? "no new file is left" : "no file but the outputs changes");
      ++was;
      ++now;
    }
  }
}

bool IsFinished(std::string_view bulletin) {
  return bulletin.ends_with("@PAUSE@\r\n");
}

// The text of `name` before the run; null when it was not there as a file.
const std::string* TextBefore(const Snapshot& before, std::string_view name) {
  auto entry = std::lower_bound(before.begin(), before.end(), name,
                                [](const Entry& e, std::string_view n) { return e.name < n; });
  if (entry == before.end() || entry->name != name || entry->directory)
    return nullptr;
  return &entry->text;
}

// The text of `name` after the run; null when it is not there as a file.
const std::string* TextAfter(const MemoryFileSystem& board, const std::string& name) {
  auto entry = board.nodes.find(name);
  if (entry == board.nodes.end() || entry->second.directory)
    return nullptr;
  return entry->second.data.get();
}

// Takes the lines `from` to `to` of `lines`, each with CR LF, off the front
// of `text`; false when `text` does not begin with them.
bool TakeCrLfLines(std::string_view& text, const std::vector<std::string_view>& lines,
                   std::size_t from, std::size_t to) {
  for (std::size_t n = from; n < to && n < lines.size(); ++n) {
    if (!text.starts_with(lines[n]) || text.substr(lines[n].size(), 2) != "\r\n")
      return false;
    text.remove_prefix(lines[n].size() + 2);
  }
  return true;
}

void CheckRipBulletin(const Snapshot& before, const MemoryFileSystem& board, const BoardRun& run,
                      const RunOutcome& outcome) {
  const std::string* template_text = TextBefore(before, kTemplate);
  bool has_template = template_text && !template_text->empty();
  const std::string* rip_before = TextBefore(before, run.rip);
  const std::string* rip = TextAfter(board, run.rip);
  bool rip_written = rip && (!rip_before || *rip != *rip_before);
  bool complete = outcome.status == 0 && run.writes;
  if (rip_written)
    Check(has_template && !outcome.bulletin.empty(), "a RIP bulletin comes only from a template");
  if (complete && has_template)
    Check(rip, "a complete run writes the RIP bulletin");
  if (rip_written || (complete && has_template)) {
    std::vector<std::string_view> lines = DosLineViews(WithoutByteOrderMark(*template_text));
    Check(lines.size() >= 8, "a template of fewer than eight lines writes no RIP bulletin");
    std::string_view rest = *rip;
    bool holds = TakeCrLfLines(rest, lines, 0, 6) && rest.starts_with(outcome.bulletin);
    if (holds) {
      rest.remove_prefix(outcome.bulletin.size());
      holds = TakeCrLfLines(rest, lines, 7, lines.size()) && rest.empty();
    }
    Check(holds, "the RIP bulletin is template lines 1 to 6, the bulletin, then the rest");
  }
}

void CheckBulletin(const Snapshot& before, const RunOutcome& outcome) {
  Check(EveryLineEndsInCrLf(outcome.bulletin), "every bulletin line ends in CR LF");
  if (outcome.bulletin.find(kColumnHeading) == std::string::npos)
    return;
  const std::string* header = TextBefore(before, kHeaderFile);
  std::string_view rest = outcome.bulletin;
  Check(TakeCrLfLines(rest, DosLineViews(WithoutByteOrderMark(header ? *header : "")), 0,
                      std::string::npos) &&
            rest.starts_with("\r\n"),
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
  Console console;
  RunOutcome outcome;
  outcome.status = RunDayscan(
      console,
      [] {
        return Date{6, 14, 1994};
      },
      run.tail, std::make_shared<MemoryFiles>(board));
  Check(run.statuses.count(outcome.status) == 1, "the exit status is one the tail allows");
  Check(board.handles.empty(), "every file is closed");
  Check(board.locked.empty(), "no new file is left locked");
  CheckOnlyOutputsChange(before, board, run);

  const std::string* old_bulletin = TextBefore(before, run.bulletin);
  const std::string* bulletin = TextAfter(board, run.bulletin);
  if (bulletin)
    outcome.bulletin = *bulletin;
  outcome.bulletin_written = bulletin && (!old_bulletin || *bulletin != *old_bulletin);
  if (outcome.status == 0 && run.writes)
    Check(bulletin, "a complete run writes the bulletin");
  // Only a bulletin written to its end takes the old one's place; every
  // other end leaves the old bulletins as they were.
  if (outcome.bulletin_written)
    Check(IsFinished(*bulletin), "only a whole bulletin replaces the old one");
  const std::string* old_rip = TextBefore(before, run.rip);
  const std::string* rip = TextAfter(board, run.rip);
  if (rip && (!old_rip || *rip != *old_rip))
    Check(outcome.bulletin_written || (old_bulletin && bulletin && IsFinished(*bulletin)),
          "a RIP bulletin is put in place only with its bulletin");
  CheckBulletin(before, outcome);
  CheckRipBulletin(before, board, run, outcome);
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

bool NodeCountEndsSoon(std::string_view settings, float most) {
  std::vector<std::string_view> lines = DosLineViews(settings);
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

std::vector<std::string_view> DosLineViews(std::string_view text) {
  text = text.substr(0, text.find('\x1a'));
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      lines.push_back(text);
      break;
    }
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  return text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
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
