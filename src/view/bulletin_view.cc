#include "view/bulletin_view.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/stream_file.h"
#include "platform/console/terminal.h"
#include "platform/console/terminal_style.h"
#include "platform/files/whole_file.h"
#include "platform/system/version.h"
#include "view/bulletin_grid.h"
#include "view/bulletin_page.h"
#include "view/bulletin_pager.h"
#include "view/bulletin_picture.h"
#include "view/shown_name.h"
#include "view/view_options.h"
#include "view/view_output.h"

namespace dayscan {

namespace {

constexpr int kFailed = 1;
constexpr int kUsageError = 2;
// A bulletin is read this much at a time, and only the rows of one piece
// are ever laid out at once.
constexpr std::size_t kPieceSize = 64 << 10;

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

void ComplainOfRead(const std::string& name, const std::string& reason) {
  Complain("cannot read " + Quoted(name) + ": " + reason);
}

void ComplainOfWrite(const std::string& what, const ViewOutput& output) {
  Complain("cannot write " + what + " to standard output: " + output.reason);
}

// Reads an open bulletin a piece at a time and hands its rows and pauses to
// `out`, until its end or until `enough` says that no more is wanted. False
// with the reason when a read fails.
bool LayOutFile(InputFile& file, const LayoutOut& out, const std::function<bool()>& enough,
                std::string& reason) {
  // A code cut in two by the end of a piece is kept in front of the next.
  std::vector<char> buffer(kPieceSize + kLongestCode);
  BulletinLayout layout;
  std::size_t kept = 0;
  while (!layout.ended && !enough()) {
    std::size_t got = 0;
    if (!ReadInputFile(file, buffer.data() + kept, kPieceSize, got, reason))
      return false;
    std::string_view text(buffer.data(), kept + got);
    std::size_t used = LayOutText(layout, text, got == 0, out);
    kept += got - used;
    std::memmove(buffer.data(), buffer.data() + used, kept);
  }
  return true;
}

// Opens the named bulletin, lays it out into `out` and closes it; false
// with the reason when it could not be read.
bool LayOutBulletinFile(const std::string& name, const LayoutOut& out,
                        const std::function<bool()>& enough, std::string& reason) {
  InputFile file;
  bool read = OpenInputFile(name, file, reason) && LayOutFile(file, out, enough, reason);
  CloseInputFile(file);
  return read;
}

// The page's title: the file's name without its directories.
std::string PageTitle(const std::string& name) {
  if (name == "-")
    return "standard input";
  std::size_t slash = name.find_last_of("/\\");
  return ShownName(slash == std::string::npos ? name : name.substr(slash + 1));
}

int WritePage(const ViewOptions& options) {
  const std::string& name = options.files[0];
  InputFile file;
  std::string reason;
  if (!OpenInputFile(name, file, reason)) {
    ComplainOfRead(name, reason);
    return kFailed;
  }
  ViewOutput output;
  output.write = WriteStandardOutput;
  PutOutput(output, PageStart(PageTitle(name)));
  std::string row_text;
  LayoutOut out{[&](const GridRow& row) {
                  row_text.clear();
                  AppendPageRow(row_text, row);
                  PutOutput(output, row_text);
                },
                [] {}};
  bool read = LayOutFile(
      file, out, [&] { return output.failed; }, reason);
  CloseInputFile(file);
  PutOutput(output, PageEnd());
  if (!FlushOutput(output)) {
    ComplainOfWrite("the page of " + Quoted(name), output);
    return kFailed;
  }
  if (!read) {
    ComplainOfRead(name, reason);
    return kFailed;
  }
  return 0;
}

int WritePicture(const ViewOptions& options) {
  if (!PicturesAvailable()) {
    Complain("--png is not available in this build");
    return kFailed;
  }
  // Loaded before the bulletin is read, so that a system without the
  // library is told so at once.
  std::string reason;
  std::shared_ptr<const PictureLibrary> library = LoadPictureLibrary(reason);
  if (!library) {
    Complain("--png is not available: " + reason);
    return kFailed;
  }
  const std::string& name = options.files[0];
  // The rows are kept up to the most that can be drawn; one more ends the
  // reading.
  BulletinGrid grid;
  bool too_tall = false;
  LayoutOut out{[&](const GridRow& row) {
                  too_tall = grid.rows.size() == kMostPictureRows;
                  if (!too_tall)
                    grid.rows.push_back(row);
                },
                [] {}};
  if (!LayOutBulletinFile(
          name, out, [&] { return too_tall; }, reason)) {
    ComplainOfRead(name, reason);
    return kFailed;
  }
  if (too_tall) {
    Complain("cannot draw " + Quoted(name) + ": it has more than " +
             std::to_string(kMostPictureRows) + " rows, and at most " +
             std::to_string(kMostPictureRows) + " can be drawn");
    return kFailed;
  }
  std::string png;
  if (!DrawBulletinPicture(*library, grid, png, reason)) {
    Complain("cannot draw " + Quoted(name) + ": " + reason);
    return kFailed;
  }
  if (!ReplaceWholeFile(options.picture, png, reason)) {
    Complain("cannot write " + Quoted(options.picture) + ": " + reason);
    return kFailed;
  }
  return 0;
}

// Gives the terminal its keys back however the view ends.
struct KeysReleased {
  ~KeysReleased() { ReleaseKeys(); }
};

int ShowBulletins(const ViewOptions& options) {
  // A terminal that takes escape sequences; a dumb one counts as a file.
  const bool terminal = OutputIsTerminal();
  const TerminalStyle style = OutputStyle();
  ViewOutput output;
  output.write = WriteStandardOutput;
  output.hold_keys = HoldKeys;
  Pager pager;
  pager.ops.write = [&](std::string_view text) { return PutOutput(output, text); };
  pager.ops.read_key = [&] { return ReadyForKey(output) ? ReadKey() : KeyEvent{}; };
  pager.ops.size = TerminalSize;
  // In the background the view neither waits nor touches the terminal.
  pager.waits = MayDrawOnTerminal() && InputIsTerminal();
  pager.colours = options.colours == ColourChoice::kAlways ||
                  (options.colours == ColourChoice::kAuto && terminal && style.colours);
  // Pipes and files get UTF-8; a terminal whose locale is not, stand-ins.
  pager.ascii = terminal && !style.utf8;
  output.undecided = pager.waits;
  KeysReleased keys_released;

  LayoutOut out{[&](const GridRow& row) { ShowRow(pager, row); }, [&] { ShowPause(pager); }};
  int status = 0;
  const std::string* shown = nullptr;
  for (const std::string& name : options.files) {
    shown = &name;
    std::string reason;
    bool read = LayOutBulletinFile(
        name, out, [&] { return pager.stopped; }, reason);
    EndBulletin(pager);
    if (!read) {
      // What was shown comes out before what is said of the file.
      if (FlushOutput(output))
        ComplainOfRead(name, reason);
      status = kFailed;
    }
    if (output.failed || pager.stopped)
      break;
  }
  if (!FlushOutput(output)) {
    ComplainOfWrite(Quoted(*shown), output);
    return kFailed;
  }
  return status;
}

int Run(int argc, const char* const* argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  ViewOptions options;
  std::string error;
  if (!ReadViewOptions(arguments, options, error)) {
    Complain(error);
    std::fputs("Try 'bbsview --help' for more information.\n", stderr);
    return kUsageError;
  }
  std::string reason;
  switch (options.mode) {
    case ViewMode::kHelpText:
      if (WriteStandardOutput(
              ViewUsage() + (PicturesAvailable() ? ""
                                                 : "\nPictures (--png) are not available in "
                                                   "this build.\n"),
              reason))
        return 0;
      Complain("cannot write the help to standard output: " + reason);
      return kFailed;
    case ViewMode::kVersionLine:
      if (WriteStandardOutput(std::string("bbsview (DAYSCAN) ") + kVersion + "\n", reason))
        return 0;
      Complain("cannot write the version to standard output: " + reason);
      return kFailed;
    case ViewMode::kHtml: return WritePage(options);
    case ViewMode::kPicture: return WritePicture(options);
    case ViewMode::kTerminal: break;
  }
  return ShowBulletins(options);
}

}  // namespace

int ViewBulletins(int argc, const char* const* argv) {
  ReportClosedOutput();
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    Complain("out of memory");
    return kFailed;
  }
}

}  // namespace dayscan
