// dayscan-example DIRECTORY: sets up the example board there, its logs dated
// today, and says how to run the program on it.

#include <iostream>
#include <string>
#include <string_view>

#include "example/example_board.h"
#include "example/example_command.h"
#include "platform/system/date.h"
#include "platform/system/version.h"

namespace {

constexpr char kUsage[] =
    "usage: dayscan-example DIRECTORY\n"
    "Sets up the example board in DIRECTORY, a new or empty directory, with its\n"
    "logs dated today, and shows the command that runs dayscan on it.\n";

}  // namespace

// Exit codes: 0 for success, help or version, 1 when the board cannot be set up, 2 for wrong
// usage.
int main(int argc, char** argv) {
  const std::string_view first = argc > 1 ? argv[1] : "";
  // Tested before the argument count, so --version and --help work even with further arguments.
  if (first == "--version") {
    std::cout << "dayscan-example (DAYSCAN) " << dayscan::kVersion << "\n";
    return 0;
  }
  if (first == "--help" || first == "-h") {
    std::cout << kUsage;
    return 0;
  }
  // A leading "-" is refused, so a mistyped option does not become a directory; "./-name" still
  // works.
  if (argc != 2 || first.empty() || first[0] == '-') {
    std::cerr << kUsage;
    return 2;
  }
  const std::string directory = argv[1];
  // Read once, so the logs and the message below agree even if midnight passes in between.
  const dayscan::Date today = dayscan::LocalDate();
  // An empty text means success; otherwise it is the reason.
  if (std::string why = dayscan::SetUpExampleBoard(directory, today); !why.empty()) {
    std::cerr << "dayscan-example: " << why << "\n";
    return 1;
  }
  std::cout << "The example board is set up in " << directory << ", its logs dated "
            << dayscan::MakeTodayStamp(today) << ".\nTo list its callers of today:\n"
            << "  " << dayscan::ChangeDirectoryCommand(directory) << "\n"
            << "  " << dayscan::kExampleCommand << "\n";
  return 0;
}
