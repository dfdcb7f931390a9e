// A whole run on a whole board in memory from one input: its first byte
// picks the command tail and what the board holds besides (an old
// bulletin, read-only or not, a new file left by a killed run, a log
// directory that may not be written, an old RIP bulletin); the rest, cut at
// each pair of NUL bytes, is the settings, the header file, the RIP
// template and the node logs from node 1 on. The lines of the settings
// after the sixth, which the run never reads, are the exclusion list.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "fuzz_board.h"
#include "testing/sys_file_memory.h"

namespace dayscan {
namespace {

// The command tails, with what each may end in.
const BoardRun& RunFor(unsigned pick) {
  static const BoardRun runs[] = {
      {"today", "TODAY.BBS", "TODAY.RIP", {0, 1}, true},
      {"disp\\today", "disp/TODAY.BBS", "disp/TODAY.RIP", {0, 1}, true},
      {"DISP/Today", "disp/TODAY.BBS", "disp/TODAY.RIP", {0, 1}, true},
      {"nodir\\today", "nodir/TODAY.BBS", "nodir/TODAY.RIP", {1}, false},
      {"/?", "TODAY.BBS", "TODAY.RIP", {0}, false},
      // The settings are read before the tail is looked at: without them
      // the failure screen ends the run.
      {"-x", "TODAY.BBS", "TODAY.RIP", {1, 2}, false},
      {"", "TODAY.BBS", "TODAY.RIP", {1, 2}, false},
      {"disp\\", "TODAY.BBS", "TODAY.RIP", {1, 2}, false},
  };
  return runs[pick % 8];
}

// The settings' text from its seventh line on: the lines of the exclusion
// list.
std::string AfterSixLines(const std::string& settings) {
  std::size_t at = 0;
  for (int line = 0; line < 6 && at != std::string::npos; ++line) {
    at = settings.find('\n', at);
    if (at != std::string::npos)
      ++at;
  }
  return at == std::string::npos ? "" : settings.substr(at);
}

// The files that sections name; an empty one is left out, except a log,
// which the run must pass over and leave.
void PutSection(MemoryFileSystem& board, const std::string& path, const std::string& text,
                bool always) {
  if (always || !text.empty())
    PutMemoryFile(board, path, text);
}

}  // namespace
}  // namespace dayscan

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dayscan;
  if (size == 0)
    return -1;
  const unsigned flags = data[0];
  std::vector<std::string> parts = SplitInput(data + 1, size - 1);
  parts.resize(std::max<std::size_t>(parts.size(), 3));
  if (parts.size() > 3 + 8 || !NodeCountEndsSoon(parts[0], 12))
    return -1;
  const BoardRun& run = RunFor(flags);

  MemoryFileSystem board;
  PutMemoryFile(board, "Dayscan.Dat", kNumberedColourCodes);
  PutMemoryFile(board, "DAYSCAN.CFG", parts[0]);
  PutSection(board, "DAYSCAN.HDR", parts[1], false);
  PutSection(board, "DAYSCAN.RIP", parts[2], false);
  PutSection(board, "DAYSCAN.EXC", AfterSixLines(parts[0]), false);
  PutMemoryDirectory(board, "disp");
  PutMemoryDirectory(board, "LOGS");
  for (std::size_t node = 1; node + 2 < parts.size(); ++node)
    PutSection(board, "LOGS/ACTIVITY.00" + std::to_string(node), parts[node + 2], true);
  // A run that writes nothing finds the old files beside it, so that they
  // make no directory that its tail names.
  const std::string bulletin = run.writes ? run.bulletin : "TODAY.BBS";
  const std::string rip = run.writes ? run.rip : "TODAY.RIP";
  if (flags & 0x08) {
    PutMemoryFile(board, bulletin, "old bulletin\r\n");
    board.nodes[bulletin].read_only = (flags & 0x10) != 0;
  }
  if (flags & 0x20)
    PutMemoryFile(board, bulletin.substr(0, bulletin.size() - 1) + "$", "left by a killed run");
  board.nodes["LOGS"].read_only = (flags & 0x40) != 0;
  if (flags & 0x80)
    PutMemoryFile(board, rip, "old RIP bulletin\r\n");

  std::string header;
  if (board.nodes.count("DAYSCAN.HDR"))
    header = parts[1];
  RunOutcome outcome = RunCheckedBoard(board, run);
  if (run.writes)
    CheckNumberedBulletin(outcome, DosLineViews(WithoutByteOrderMark(header)).size());
  return 0;
}
