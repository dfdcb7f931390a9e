#pragma once

// The example board: the files of example/ carried in the program, its log
// templates dated when the board is set up, since only today's records are
// listed.

#include <string>
#include <string_view>
#include <vector>

#include "platform/system/date.h"

namespace dayscan {

struct ExampleFile {
  /// Relative to the board's directory, with "/" between the parts.
  const char* name;
  std::string_view content;
};

/// Every file of the example board as it is kept: logs as "*.in" templates.
const std::vector<ExampleFile>& ExampleFiles();

/// Sets up the example board in `directory`, which is created when it does
/// not exist, with its logs dated `today`. Refuses, and changes nothing, when
/// the directory holds anything: it never replaces or deletes a file. Returns
/// why it refused or failed; empty when the board is set up.
std::string SetUpExampleBoard(const std::string& directory, const Date& today);

}  // namespace dayscan
