#include "scan/scan_node_logs.h"

#include <cstdio>
#include <cstring>

#include "screen/status_screen.h"

namespace dayscan {

std::string LogName(float node_counter) {
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.7g", static_cast<double>(node_counter));
  std::string extension = digits;
  if (extension.size() == 1)
    extension = "00" + extension;
  else if (extension.size() == 2)
    extension = "0" + extension;
  return "ACTIVITY." + extension;
}

namespace {

// The search for today's stamp in every header line. It looks first for the
// stamp's first character that is not a digit (the "/" of a date), which is
// rare in a header line, and compares the stamp only where that stands.
struct StampSearch {
  explicit StampSearch(std::string_view stamp)
      : stamp(stamp), anchor(stamp.find_first_not_of("0123456789")) {}

  bool HeldBy(std::string_view line) const {
    if (anchor == std::string_view::npos)
      return line.find(stamp) != std::string_view::npos;
    const std::size_t after = stamp.size() - anchor - 1;  // stamp bytes after the anchor
    for (std::size_t from = anchor; from + after < line.size(); ++from) {
      const void* hit = std::memchr(line.data() + from, stamp[anchor], line.size() - after - from);
      if (!hit)
        return false;
      from = static_cast<const char*>(hit) - line.data();
      std::size_t start = from - anchor;
      if (line[start] == stamp[0] && line.compare(start, stamp.size(), stamp) == 0)
        return true;
    }
    return false;
  }

  std::string_view stamp;
  std::size_t anchor;
};

}  // namespace

std::optional<std::string> FindTodayRecord(RunState& run) {
  run.caller = CallerEntry{};
  const StampSearch today(run.TodayStamp);
  while (SkipPastLineContaining(run.files, 1, kSeparator)) {
    // The line after a separator line is the header line, whatever it holds.
    // A separator line that ends the log opens a record the board has only
    // begun to write.
    if (AtEndOfFile(run.files, 1))
      return std::nullopt;
    std::string_view header = ReadLine(run.files, 1);
    if (today.HeldBy(header) && header.find('[') != std::string_view::npos)
      return std::string(header);
  }
  return std::nullopt;
}

void ScanNodeLogs(RunState& run, const ListCaller& list_caller) {
  do {
    run.NodeCounter = run.NodeCounter + 1;
    std::string log_name = LogName(run.NodeCounter);
    ShowLogName(run.console, log_name);
    std::string path = run.settings.LogPath + log_name;
    // A log that the board holds empty and open stays for the board.
    if (ProbeFile(run.files, path, EmptyFile::kDeleteWhereAllowed) > 0) {
      OpenForReading(run.files, 1, path);
      while (std::optional<std::string> header = FindTodayRecord(run)) {
        if (!ParseCallerRecord(run, *header, list_caller))
          break;
      }
      CloseChannel(run.files, 1);
    }
    // From 2^24 on, adding 1 no longer changes a single-precision counter:
    // the loop ends there instead of probing the same log for ever.
  } while (run.NodeCounter < NodeCountValue(run) && run.NodeCounter + 1 > run.NodeCounter);
}

}  // namespace dayscan
