// A whole run on a board in memory whose node log is the fuzzer's input.

#include <string>
#include <string_view>

#include "fuzz_board.h"
#include "testing/sys_file_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dayscan;
  MemoryFileSystem board;
  PutMemoryFile(board, "Dayscan.Dat", kNumberedColourCodes);
  PutMemoryFile(board, "DAYSCAN.CFG", "fuzz\r\nboard\r\nLOGS\r\n1\r\nYES\r\nYES\r\n");
  PutMemoryFile(board, "LOGS/ACTIVITY.001",
                std::string_view(reinterpret_cast<const char*>(data), size));
  // A record that cannot be read finishes the bulletin through error
  // recovery, with status 1. Minutes beyond 32767 hours overflow the split
  // each time finishing is tried; such a run ends with a report and status
  // 1, unfinished.
  CheckNumberedBulletin(RunCheckedBoard(board), 0);
  return 0;
}
