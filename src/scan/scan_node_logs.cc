#include "scan/scan_node_logs.h"

#include <cstdio>

#include "run/configuration.h"
#include "screen/status_screen.h"

namespace dayscan {

std::string MakeTodayStamp(const Date& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month, date.day, date.year);
  std::string mdy = text;
  return mdy.substr(0, 2) + "/" + mdy.substr(3, 2) + "/" + mdy.substr(8, 2);
}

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

std::optional<std::string> FindTodayRecord(RunState& run) {
  run.caller = CallerEntry{};
  while (SkipPastLineContaining(run.files, 1, kSeparator)) {
    // The line after a separator line is the header line, whatever it holds.
    std::string_view header = ReadLine(run.files, 1);
    if (header.find('[') != std::string_view::npos &&
        header.find(run.TodayStamp) != std::string_view::npos)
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
    if (ProbeFile(run.files, path) > 0) {
      OpenForReading(run.files, 1, path);
      while (std::optional<std::string> header = FindTodayRecord(run))
        ParseCallerRecord(run, *header, list_caller);
      CloseChannel(run.files, 1);
    }
  } while (run.NodeCounter < NodeCountValue(run));
}

}  // namespace dayscan
