#include "testing/hold_points.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace dayscan {

namespace {

std::string BaseName(const std::string& name) {
  std::size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// A hold waits for the test, but never for ever: a test that died would
// otherwise leave the run behind for good.
constexpr auto kLongestHold = std::chrono::minutes(5);

}  // namespace

void SetUpHoldPoints(HoldPoints& holds, const char* directory, const char* steps) {
  if (!directory || !*directory)
    return;
  holds.directory = directory;
  std::istringstream words(steps ? steps : "");
  for (std::string step; words >> step;)
    holds.held.insert(step);
}

void ReachStep(HoldPoints& holds, const std::string& step) {
  if (holds.directory.empty())
    return;
  namespace fs = std::filesystem;
  const fs::path directory = holds.directory;
  {
    std::ofstream steps(directory / "steps.txt", std::ios::app);
    steps << step << '\n';
  }
  if (!holds.held.contains(step))
    return;
  // Written whole under another name first, so that the test never reads
  // half of it.
  {
    std::ofstream held(directory / (step + ".writing"));
    held << step << '\n';
  }
  std::error_code error;
  fs::rename(directory / (step + ".writing"), directory / (step + ".held"), error);
  auto until = std::chrono::steady_clock::now() + kLongestHold;
  while (!fs::exists(directory / (step + ".release"), error) &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FileOps HeldFileOps(HoldPoints& holds) {
  // The system's operations, those of the steps held here wrapped; a new
  // operation of the seam then works unheld.
  FileOps ops = SystemFileOps();
  ops.open = [&holds](const std::string& name, OpenMode mode, const std::string& typed,
                      std::string* shown) {
    FileHandle handle = SysOpen(name, mode, typed, shown);
    {
      std::lock_guard lock(holds.mutex);
      holds.lines_read[handle] = 0;
    }
    ReachStep(holds, "open-" + BaseName(name));
    return handle;
  };
  ops.read = [&holds](FileHandle handle, char* data, std::size_t size, const std::string& name) {
    std::size_t got = SysRead(handle, data, size, name);
    long before, after;
    {
      std::lock_guard lock(holds.mutex);
      before = holds.lines_read[handle];
      after = before + static_cast<long>(std::count(data, data + got, '\n'));
      holds.lines_read[handle] = after;
    }
    for (long line = before + 1; line <= after && !holds.directory.empty(); ++line) {
      std::string step = "line-" + BaseName(name) + "-" + std::to_string(line);
      if (holds.held.contains(step))
        ReachStep(holds, step);
    }
    return got;
  };
  ops.open_replacement = [&holds](const std::string& name, const std::string& typed) {
    Replacement replacement = SysOpenReplacement(name, typed);
    ReachStep(holds, "new-file-" + BaseName(name));
    return replacement;
  };
  ops.replace = [&holds](Replacement& replacement) {
    ReachStep(holds, "replace-" + BaseName(replacement.target));
    SysReplace(replacement);
  };
  ops.keep_replaced = [&holds](Replacement& replacement) {
    SysKeepReplaced(replacement);
    ReachStep(holds, "replaced-" + BaseName(replacement.target));
  };
  return ops;
}

}  // namespace dayscan
