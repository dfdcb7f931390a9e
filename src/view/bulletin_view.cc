#include "view/bulletin_view.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/terminal.h"
#include "platform/whole_file.h"
#include "run/run_state.h"
#include "view/bulletin_grid.h"
#include "view/bulletin_page.h"
#include "view/bulletin_pager.h"
#include "view/bulletin_picture.h"
#include "view/shown_name.h"
#include "view/view_options.h"

namespace dayscan {

namespace {

constexpr int kFailed = 1;
constexpr int kUsageError = 2;

void Complain(const std::string& message) {
  std::fputs(("bbsview: " + message + "\n").c_str(), stderr);
  std::fflush(stderr);
}

std::string Quoted(const std::string& name) {
  // Built by appending: GCC 12 warns falsely of overlapping copies in the
  // concatenation of a literal and a string.
  std::string quoted = "'";
  quoted += ShownName(name);
  quoted += '\'';
  return quoted;
}

struct Bulletin {
  std::string name;
  bool read = false;
  std::string reason;
  BulletinGrid grid;
};

Bulletin ReadBulletin(const std::string& name) {
  Bulletin bulletin;
  bulletin.name = name;
  std::string content;
  bulletin.read = ReadWholeFile(name, content, bulletin.reason);
  if (bulletin.read)
    bulletin.grid = LayOutBulletin(content);
  return bulletin;
}

// The page's title: the file's name without its directories.
std::string PageTitle(const std::string& name) {
  if (name == "-")
    return "standard input";
  std::size_t slash = name.find_last_of("/\\");
  return ShownName(slash == std::string::npos ? name : name.substr(slash + 1));
}

int WritePage(const ViewOptions& options) {
  Bulletin bulletin = ReadBulletin(options.files[0]);
  if (!bulletin.read) {
    Complain("cannot read " + Quoted(bulletin.name) + ": " + bulletin.reason);
    return kFailed;
  }
  if (!WriteToTerminal(BulletinPage(bulletin.grid, PageTitle(bulletin.name)))) {
    Complain("cannot write the page to standard output");
    return kFailed;
  }
  return 0;
}

int WritePicture(const ViewOptions& options) {
  if (!PicturesAvailable()) {
    Complain("--png is not available in this build");
    return kFailed;
  }
  Bulletin bulletin = ReadBulletin(options.files[0]);
  if (!bulletin.read) {
    Complain("cannot read " + Quoted(bulletin.name) + ": " + bulletin.reason);
    return kFailed;
  }
  std::string png;
  std::string reason;
  if (!DrawBulletinPicture(bulletin.grid, png, reason)) {
    Complain("cannot draw " + Quoted(bulletin.name) + ": " + reason);
    return kFailed;
  }
  if (!ReplaceWholeFile(options.picture, png, reason)) {
    Complain("cannot write " + Quoted(options.picture) + ": " + reason);
    return kFailed;
  }
  return 0;
}

int ShowBulletins(const ViewOptions& options) {
  // A terminal that takes escape sequences; a dumb one counts as a file.
  const bool terminal = OutputIsTerminal();
  const TerminalStyle style = OutputStyle();
  Pager pager;
  pager.ops.write = [](std::string_view text) { WriteToTerminal(text); };
  pager.ops.read_key = ReadKey;
  pager.ops.size = TerminalSize;
  // In the background the view neither waits nor touches the terminal.
  pager.waits = MayDrawOnTerminal() && InputIsTerminal();
  pager.colours = options.colours == ColourChoice::kAlways ||
                  (options.colours == ColourChoice::kAuto && terminal && style.colours);
  // Pipes and files get UTF-8; a terminal whose locale is not, stand-ins.
  pager.ascii = terminal && !style.utf8;

  std::vector<Bulletin> bulletins;
  for (const std::string& name : options.files)
    bulletins.push_back(ReadBulletin(name));
  // Keys are held from the start when the view will stop for one, so that
  // a key pressed while a page is drawn is not echoed into it; a view that
  // never stops leaves the terminal's modes alone.
  Pager prediction = pager;
  prediction.predicting = true;
  for (const Bulletin& bulletin : bulletins)
    if (bulletin.read && !ShowGrid(prediction, bulletin.grid))
      break;
  if (prediction.would_stop)
    HoldKeys();

  int status = 0;
  for (const Bulletin& bulletin : bulletins) {
    if (!bulletin.read) {
      Complain("cannot read " + Quoted(bulletin.name) + ": " + bulletin.reason);
      status = kFailed;
    } else if (!ShowGrid(pager, bulletin.grid)) {
      break;
    }
  }
  ReleaseKeys();
  return status;
}

}  // namespace

int ViewBulletins(int argc, const char* const* argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  ViewOptions options;
  std::string error;
  if (!ReadViewOptions(arguments, options, error)) {
    Complain(error);
    std::fputs("Try 'bbsview --help' for more information.\n", stderr);
    return kUsageError;
  }
  switch (options.mode) {
    case ViewMode::kHelp:
      return WriteToTerminal(ViewUsage() + (PicturesAvailable()
                                                ? ""
                                                : "\nPictures (--png) are not available in this "
                                                  "build.\n"))
                 ? 0
                 : kFailed;
    case ViewMode::kVersion:
      return WriteToTerminal(std::string("bbsview (DAYSCAN) ") + kVersion + "\n") ? 0 : kFailed;
    case ViewMode::kHtml:
      return WritePage(options);
    case ViewMode::kPicture:
      return WritePicture(options);
    case ViewMode::kTerminal:
      break;
  }
  return ShowBulletins(options);
}

}  // namespace dayscan
