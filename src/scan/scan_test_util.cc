/*
 * Builds small node logs as text, writes them to disk and runs the node scan over them, handing
 * back what the scan left as plain values. The header builders feed the record builder, and the
 * logs must be written before the scan runs. Paths are relative, so the current directory decides
 * where the logs land. Each scan gets its own console and run state, so nothing carries over in
 * them between calls.
 */
#include "scan/scan_test_util.h"

#include <memory>
#include <sstream>

#include "platform/console/console.h"
#include "platform/files/file_system.h"
#include "platform/system/date.h"
#include "scan/scan_node_logs.h"
#include "state/records.h"
#include "state/run_state.h"
#include "testing/test_util.h"

namespace dayscan {

std::string LogLines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// Carries both things IsTodayHeader looks for: the stamp 03/14/95 and a "[".
std::string TodayHeader(std::string_view name, std::string_view city) {
  return "14:05 " + std::string(name) + " [1] - " + std::string(city) +
         " at 2400 on 03/14/95 14:05:00";
}

// Keeps the "[" but has 03/13/95, so IsTodayHeader turns it down for its date alone.
std::string OtherDayHeader(std::string_view name) {
  return "14:05 " + std::string(name) + " [1] - TOWN at 2400 on 03/13/95 14:05:00";
}

std::string TestRecord(std::string_view header) {
  return LogLines(
      {"------------------", header, "14:06 A.ZIP downloaded", "14:09 Logged: 4 min, was on"});
}

std::string TestLogPath(int node) {
  // Zeros fill the number to three digits: node 7 gives ACTIVITY.007, node 12 gives ACTIVITY.012.
  // `node` must have at most three digits, as the unsigned 3 - size wraps round beyond that.
  std::string number = std::to_string(node);
  return std::string(kTestLogDir) + "/ACTIVITY." + std::string(3 - number.size(), '0') + number;
}

void WriteTestLog(int node, std::string_view content) {
  MakeDirectory(kTestLogDir);
  WriteFile(TestLogPath(node), content);
}

namespace {

// The system's files, with a sparse file's holes read as the NUL bytes they
// hold, as where the system does not tell of holes.
class HolesRead : public ProxyFiles {
 public:
  HolesRead() : ProxyFiles(std::make_shared<SystemFiles>()) {}
  // Answering with the offset asked about says that data starts right there, so no hole is ever
  // skipped.
  std::int64_t NextData(const OpenFile&, std::int64_t offset) override { return offset; }
};

}  // namespace

ScanOutcome ScanTestLogs(std::string_view node_count, std::string_view include_local,
                         const SearchShape& shape, bool pass_holes) {
  Console console;
  RunState run(console, kTestDate, "");
  if (!pass_holes)
    run.files.system = std::make_shared<HolesRead>();
  run.settings.LogPath = std::string(kTestLogDir) + "\\";
  run.settings.NodeCount = node_count;
  run.settings.IncludeLocal = include_local;
  run.TodayStamp = MakeTodayStamp(kTestDate);
  run.ScanStarted = "YES";

  ScanOutcome outcome;
  try {
    // push_back copies the entry, so later changes to the run's caller leave those already listed
    // as they were.
    ScanNodeLogs(
        run, [&outcome](RunState& r) { outcome.listed.push_back(r.caller); }, shape);
  } catch (const Failure& failure) {
    // Kept instead of passed on, so callers and totals gathered before the failure still reach the
    // test.
    outcome.failure = failure;
  }
  outcome.totals = run.totals;
  outcome.NodeCounter = run.NodeCounter;
  // Offsets count from 0: characters 8 to 27 of the row's text, and 32 to 43 for the log name.
  outcome.shown_name = RowText(console, 8).substr(7, 20);
  outcome.shown_log = RowText(console, 8).substr(31, 12);
  return outcome;
}

std::string DescribeCaller(const CallerEntry& c) {
  std::ostringstream text;
  // Brackets round the text fields make leading or trailing blanks show in a failed comparison.
  text << "CallTime=[" << c.CallTime << "]\nCallerName=[" << c.CallerName << "]\nCity=[" << c.City
       << "]\nCityCodeWidth=" << c.CityCodeWidth << "\nConnectSpeed=[" << c.ConnectSpeed
       << "]\nMinutesOn=" << c.MinutesOn << "\nMessagesLeft=" << c.MessagesLeft
       << "\nUploads=" << c.Uploads << "\nDownloads=" << c.Downloads << "\nOneLinerMark=["
       << c.OneLinerMark << "]\nCarrierLetter=[" << c.CarrierLetter << "]\nDoorLetter=["
       << c.DoorLetter << "]\nForcedLetter=[" << c.ForcedLetter << "]\nNewUserLetter=["
       << c.NewUserLetter << "]\nFlagLetters=[" << c.FlagLetters << "]\n";
  return text.str();
}

std::string DescribeTotals(const DayTotals& t) {
  std::ostringstream text;
  text << "NewUsers=" << t.NewUsers << "\nMinutesUsed=" << t.MinutesUsed << "\nCalls=" << t.Calls
       << "\nMessagesPosted=" << t.MessagesPosted << "\nUploadCount=" << t.UploadCount
       << "\nDownloadCount=" << t.DownloadCount << "\nCalls1200=" << t.Calls1200
       << "\nCalls2400=" << t.Calls2400 << "\nCalls4800=" << t.Calls4800
       << "\nCalls9600=" << t.Calls9600 << "\nCalls14400=" << t.Calls14400
       << "\nCalls19200=" << t.Calls19200 << "\n";
  return text.str();
}

std::string ListedNames(const ScanOutcome& outcome) {
  std::string names;
  for (const CallerEntry& caller : outcome.listed) {
    // ANN and BOB give "ANN|BOB"; an empty list gives an empty string.
    if (!names.empty())
      names += "|";
    names += caller.CallerName;
  }
  return names;
}

}  // namespace dayscan
