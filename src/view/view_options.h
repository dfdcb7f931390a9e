#pragma once

// The viewer's command line.

#include <string>
#include <vector>

namespace dayscan {

enum class ViewMode { kTerminal, kHtml, kPicture, kHelpText, kVersionLine };
enum class ColourChoice { kAuto, kAlways, kNever };

struct ViewOptions {
  ViewMode mode = ViewMode::kTerminal;
  ColourChoice colours = ColourChoice::kAuto;
  std::vector<std::string> files;  // "-" is standard input
  std::string picture;             // the PNG to write, for kPicture
};

/// Reads the arguments after the program's name. On a usage error returns
/// false with what is wrong in `error`, in plain words.
bool ReadViewOptions(const std::vector<std::string>& arguments, ViewOptions& options,
                     std::string& error);

/// The text of --help.
std::string ViewUsage();

}  // namespace dayscan
