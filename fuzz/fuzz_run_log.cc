// A whole run on a board whose node log is the fuzzer's input.

#include <cstdlib>
#include <string>

#include "fuzz_board.h"

namespace dayscan {
namespace {

constexpr char kColourCodes[] =
    "<1>\r\n<2>\r\n<3>\r\n<4>\r\n<5>\r\n<6>\r\n<7>\r\n<8>\r\n<9>\r\n<10>\r\n<11>\r\n<12>\r\n"
    "<13>\r\n<14>\r\n<15>\r\n<16>\r\n<17>\r\n<18>\r\n";
constexpr char kSettings[] = "fuzz\r\nboard\r\nLOGS\r\n1\r\nYES\r\nYES\r\n";

// Lines that begin with colour code 3 are caller lines: no other line of
// this board's bulletin can.
int CountCallerLines(const std::string& bulletin) {
  int lines = 0;
  for (std::size_t at = 0; at < bulletin.size();) {
    if (bulletin.compare(at, 3, "<3>") == 0)
      ++lines;
    std::size_t end = bulletin.find('\n', at);
    if (end == std::string::npos)
      break;
    at = end + 1;
  }
  return lines;
}

// The number after "Calls:" in the totals box.
int CallsInTotalsBox(const std::string& bulletin) {
  std::size_t at = bulletin.rfind("<16>Calls:<17>");
  if (at == std::string::npos)
    return -1;
  return std::atoi(bulletin.c_str() + at + 14);
}

}  // namespace
}  // namespace dayscan

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dayscan;
  std::string log(reinterpret_cast<const char*>(data), size);
  // A record that cannot be read finishes the bulletin through error
  // recovery, with status 1. Minutes beyond 32767 hours overflow the split
  // each time finishing is tried; such a run ends with a report and status
  // 1, unfinished.
  std::string bulletin;
  int status = RunCheckedBoard(kColourCodes, kSettings, log, &bulletin);
  bool finished =
      bulletin.size() >= 9 && bulletin.compare(bulletin.size() - 9, 9, "@PAUSE@\r\n") == 0;
  if (status == 0)
    Check(finished, "the bulletin is finished");
  if (finished)
    Check(CallsInTotalsBox(bulletin) == CountCallerLines(bulletin),
          "Calls counts the caller lines");

  std::set<std::string> expected = {"Dayscan.Dat", "DAYSCAN.CFG", "LOGS", "TODAY.BBS"};
  if (!log.empty())
    expected.insert("LOGS/ACTIVITY.001");
  Check(BoardFiles() == expected, "only the bulletin is created, only an empty log deleted");
  if (!log.empty())
    Check(ReadBoardFile("LOGS/ACTIVITY.001") == log, "the log is left as it was");
  return 0;
}
