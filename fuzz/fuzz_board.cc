#include "fuzz_board.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/console.h"
#include "run/run.h"

namespace fs = std::filesystem;

namespace dayscan {

void EnterFuzzBoard() {
  static std::string board;
  if (board.empty()) {
    std::string pattern = (fs::temp_directory_path() / "dayscan-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      abort();
    board = pattern;
  }
  fs::current_path(board);
  for (const fs::directory_entry& entry : fs::directory_iterator(board))
    fs::remove_all(entry.path());
}

void WriteBoardFile(const std::string& path, std::string_view content) {
  fs::path file = path;
  if (file.has_parent_path())
    fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string ReadBoardFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::set<std::string> BoardFiles() {
  std::set<std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator("."))
    files.insert(fs::relative(entry.path(), ".").generic_string());
  return files;
}

int RunOnBoard() {
  auto console = std::make_unique<Console>();
  return RunDayscan(*console, [] { return Date{6, 14, 1994}; }, "today");
}

void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    abort();
  }
}

int RunCheckedBoard(std::string_view colour_codes, std::string_view settings,
                    std::string_view log, std::string* bulletin) {
  EnterFuzzBoard();
  WriteBoardFile("Dayscan.Dat", colour_codes);
  WriteBoardFile("DAYSCAN.CFG", settings);
  WriteBoardFile("LOGS/ACTIVITY.001", log);
  int status = RunOnBoard();
  Check(status == 0 || status == 1, "the run ends with status 0, or 1 for a bulletin left short");
  *bulletin = ReadBoardFile("TODAY.BBS");
  Check(EveryLineEndsInCrLf(*bulletin), "every bulletin line ends in CR LF");
  return status;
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

}  // namespace dayscan
