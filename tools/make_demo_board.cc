// Sets up the example board in a directory of its own, with its logs dated
// today, so that the demo has callers to list.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "log_stamp.h"
#include "platform/date.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_demo_board EXAMPLE_DIR BOARD_DIR\n";
    return 2;
  }
  const fs::path example = argv[1];
  const fs::path board = argv[2];
  fs::remove_all(board);
  fs::create_directories(board / "LOGS");
  fs::create_directories(board / "DISPLAY");
  for (const char* name : {"Dayscan.Dat", "DAYSCAN.CFG", "DAYSCAN.HDR", "DAYSCAN.RIP"})
    fs::copy_file(example / name, board / name);
  for (const fs::directory_entry& entry : fs::directory_iterator(example / "LOGS")) {
    if (entry.path().extension() != ".in")
      continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream log_template;
    log_template << in.rdbuf();
    std::ofstream out(board / "LOGS" / entry.path().stem(), std::ios::binary);
    out << dayscan::StampLog(log_template.str(), dayscan::LocalDate());
  }
  return 0;
}
