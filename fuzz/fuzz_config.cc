// A whole run on a board in memory whose colour-code and settings files are
// the fuzzer's input, split at the first two NUL bytes.

#include <cstddef>
#include <string_view>

#include "fuzz_board.h"
#include "testing/sys_file_memory.h"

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

constexpr char kTemplate[] = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nthe bulletin\r\n8\r\n9\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dayscan;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t split = input.find(std::string_view("\0\0", 2));
  std::string_view colour_codes = input.substr(0, split);
  std::string_view settings =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 2);
  // Nodes beyond the first have no log; many of them only cost time.
  if (!NodeCountEndsSoon(settings, 4))
    return -1;
  // Any log directory is on the board in memory: one elsewhere finds no
  // log, or no directory.
  MemoryFileSystem board;
  PutMemoryFile(board, "Dayscan.Dat", colour_codes);
  PutMemoryFile(board, "DAYSCAN.CFG", settings);
  PutMemoryFile(board, "DAYSCAN.RIP", kTemplate);
  PutMemoryFile(board, "LOGS/ACTIVITY.001", kLog);
  // A colour code that opens a field can fail the closing section twice;
  // the run then ends with a report and status 1.
  RunCheckedBoard(board);
  return 0;
}
