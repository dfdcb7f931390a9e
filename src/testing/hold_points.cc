/*
 * Lets a test stop a run at named steps, talking to it through files in a shared directory.
 * HeldFiles passes each file operation on to the system's files and calls ReachStep before or
 * after it, depending on which state the test is to see. ReachStep records the step and, if it is
 * in the held set, announces it and polls for its release. The set is filled by SetUpHoldPoints
 * before the run starts; without a directory nothing is recorded or held.
 */
#include "testing/hold_points.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace dayscan {

namespace {

std::string BaseName(const std::string& name) {
  // Accepts both separators, as step names become file names: LOGS\ACTIVITY.002 gives
  // ACTIVITY.002.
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
  // Without steps the run stops nowhere, but the steps it reaches are still recorded.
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
    // The inner block closes the file, so the step is on record before the hold is announced.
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

HeldFiles::HeldFiles(HoldPoints& holds)
    : ProxyFiles(std::make_shared<SystemFiles>()), holds_(holds) {}

OpenFile HeldFiles::Open(const std::string& name, OpenMode mode, const std::string& typed) {
  OpenFile file = ProxyFiles::Open(name, mode, typed);
  {
    // A handle may be used again after a close, so the count restarts at each open. The lock ends
    // before ReachStep, which may wait for minutes.
    std::lock_guard lock(holds_.mutex);
    holds_.lines_read[file.handle] = 0;
  }
  ReachStep(holds_, "open-" + BaseName(name));
  return file;
}

std::size_t HeldFiles::Read(const OpenFile& file, char* data, std::size_t size) {
  std::size_t got = ProxyFiles::Read(file, data, size);
  long before, after;
  {
    std::lock_guard lock(holds_.mutex);
    before = holds_.lines_read[file.handle];
    // One block can complete several lines: with 3 read before and two line ends in the block,
    // steps 4 and 5 follow. A last line without a line end is not counted.
    after = before + static_cast<long>(std::count(data, data + got, '\n'));
    holds_.lines_read[file.handle] = after;
  }
  for (long line = before + 1; line <= after && !holds_.directory.empty(); ++line) {
    std::string step = "line-" + BaseName(file.shown) + "-" + std::to_string(line);
    // Checked here because ReachStep records a step before it looks at the held set.
    if (holds_.held.contains(step))
      ReachStep(holds_, step);
  }
  return got;
}

Replacement HeldFiles::NewFile(const std::string& name, const std::string& typed) {
  Replacement replacement = ProxyFiles::NewFile(name, typed);
  ReachStep(holds_, "new-file-" + BaseName(name));
  return replacement;
}

void HeldFiles::Replace(Replacement& replacement) {
  // Reached before the operation, so the test finds the target still untouched.
  ReachStep(holds_, "replace-" + BaseName(replacement.target));
  ProxyFiles::Replace(replacement);
}

void HeldFiles::KeepReplaced(Replacement& replacement) {
  ProxyFiles::KeepReplaced(replacement);
  ReachStep(holds_, "replaced-" + BaseName(replacement.target));
}

}  // namespace dayscan
