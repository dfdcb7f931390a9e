// A whole run on a board whose colour-code and settings files are the
// fuzzer's input, split at the first two NUL bytes.

#include <string>

#include "fuzz_board.h"
#include "platform/failure.h"
#include "platform/text_to_number.h"

namespace dayscan {
namespace {

constexpr char kLog[] =
    "----------------------------------------\r\n"
    "08:15 NIGHT OWL [2] - SPRINGFIELD, IL at 14400 on 06/14/94 08:15:09\r\n"
    "08:17 ONELINER: Hello all\r\n"
    "08:31 GAMES.ZIP downloaded\r\n"
    "08:38 Logged: 23 min, was online 23 min\r\n"
    "----------------------------------------\r\n"
    "09:00 SYSOP [1] - HOME on local 06/14/94 09:00:00\r\n"
    "09:10 Logged: 10 min, was online 10 min\r\n";

// The n-th line (from 0) of a file as the program reads it.
std::string LineOf(const std::string& text, int n) {
  std::size_t at = 0;
  for (; n > 0; --n) {
    at = text.find('\n', at);
    if (at == std::string::npos)
      return "";
    ++at;
  }
  std::string line = text.substr(at, text.find('\n', at) - at);
  if (!line.empty() && line.back() == '\r')
    line.pop_back();
  return line;
}

// Keeps the run on this board: logs only in its own LOGS directory, and a
// node count that ends soon.
bool StaysOnTheBoard(const std::string& settings) {
  std::string log_path = LineOf(settings, 2);
  if (log_path != "LOGS" && log_path != "LOGS\\" && log_path != "NOLOGS")
    return false;
  try {
    return TextToNumber(LineOf(settings, 3)) <= 4;
  } catch (const Failure&) {
    return true;  // an overflow is a failure the run must handle
  }
}

}  // namespace
}  // namespace dayscan

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dayscan;
  std::string input(reinterpret_cast<const char*>(data), size);
  std::size_t split = input.find(std::string("\0\0", 2));
  std::string colour_codes = input.substr(0, split);
  std::string settings = split == std::string::npos ? "" : input.substr(split + 2);
  if (!StaysOnTheBoard(settings))
    return -1;

  // A colour code that opens a field can fail the closing section twice;
  // the run then ends with a report and status 1.
  std::string bulletin;
  RunCheckedBoard(colour_codes, settings, kLog, &bulletin);

  std::set<std::string> allowed = {"Dayscan.Dat", "DAYSCAN.CFG", "LOGS", "LOGS/ACTIVITY.001",
                                    "TODAY.BBS"};
  for (const std::string& file : BoardFiles())
    Check(allowed.count(file) == 1, "only the bulletin is created");
  Check(ReadBoardFile("LOGS/ACTIVITY.001") == kLog, "the log is left as it was");
  return 0;
}
