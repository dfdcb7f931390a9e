/*
 * Turns the viewer's command line into a ViewOptions and holds the usage text. One pass over the
 * arguments sets options and gathers operands. The operand count is judged only after the pass,
 * since it depends on the mode finally chosen. A bad option does not end the pass, because a later
 * --help or --version still cancels the error.
 */
#include "view/view_options.h"

#include "view/shown_name.h"

namespace dayscan {

namespace {

// Matches whole words, case included. On false `choice` keeps its earlier value.
bool ReadColourChoice(const std::string& when, ColourChoice& choice) {
  if (when == "always" || when == "yes" || when == "force")
    choice = ColourChoice::kAlways;
  else if (when == "never" || when == "no" || when == "none")
    choice = ColourChoice::kNever;
  else if (when == "auto" || when == "tty" || when == "if-tty")
    choice = ColourChoice::kAuto;
  else
    return false;
  return true;
}

// The mode an option names, or false when it names none.
bool ReadModeOption(const std::string& argument, ViewMode& mode) {
  if (argument == "--help" || argument == "-h")
    mode = ViewMode::kHelpText;
  else if (argument == "--version" || argument == "-V")
    mode = ViewMode::kVersionLine;
  else if (argument == "--html")
    mode = ViewMode::kHtml;
  else if (argument == "--png")
    mode = ViewMode::kPicture;
  else
    return false;
  return true;
}

}  // namespace

// `options` should come in with its defaults and `error` empty: text already in `error` would
// suppress new messages and make the call return false. After a false return `options` may be
// partly filled.
bool ReadViewOptions(const std::vector<std::string>& arguments, ViewOptions& options,
                     std::string& error) {
  std::vector<std::string> operands;
  bool options_end = false;
  bool mode_given = false;
  for (const std::string& argument : arguments) {
    // Has no value until ReadModeOption returns true, so only that branch may read it.
    ViewMode mode;
    // A lone "-" and an empty argument count as operands, and so does everything after "--", even
    // "--png".
    if (options_end || argument == "-" || argument.empty() || argument[0] != '-') {
      operands.push_back(argument);
    } else if (argument == "--") {
      options_end = true;
    } else if (ReadModeOption(argument, mode)) {
      // --help and --version win over everything else on the line.
      if (mode == ViewMode::kHelpText || mode == ViewMode::kVersionLine) {
        // Help also beats version, in either order.
        if (options.mode != ViewMode::kHelpText)
          options.mode = mode;
      } else if (mode_given && options.mode != mode) {
        error = "--html and --png cannot be given together";
      } else if (options.mode != ViewMode::kHelpText && options.mode != ViewMode::kVersionLine) {
        options.mode = mode;
      }
      // Set after the clash test: set before it, a first --html would differ from the initial
      // kTerminal and be reported as a clash.
      mode_given = mode_given || mode == ViewMode::kHtml || mode == ViewMode::kPicture;
    } else if (argument == "--color" || argument == "--colour") {
      // Takes no following word: in "--color never", "never" is an operand.
      options.colours = ColourChoice::kAlways;
    } else if (argument.starts_with("--color=") || argument.starts_with("--colour=")) {
      // Cuts at the first "=", which serves both spellings: "--colour=auto" gives "auto", and
      // "--color=" gives an empty word, which is refused.
      std::string when = argument.substr(argument.find('=') + 1);
      // The choice is read before `error` is looked at, so a valid one counts even after an error,
      // and the last one wins.
      if (!ReadColourChoice(when, options.colours) && error.empty())
        error =
            "invalid argument '" + ShownName(when) + "' for --color; valid are always, never, auto";
    } else if (error.empty()) {
      // Shown escaped, as file names are: an argument can hold anything.
      error = "unknown option '" + ShownName(argument) + "'";
    }
  }
  if (options.mode == ViewMode::kHelpText || options.mode == ViewMode::kVersionLine) {
    // Operands are not checked here, and `files` is left as it came.
    error.clear();
    return true;
  }
  if (!error.empty())
    return false;
  if (options.mode == ViewMode::kPicture) {
    if (operands.size() != 2) {
      error = "--png takes a bulletin and the picture to write";
      return false;
    }
    options.files = {operands[0]};
    options.picture = operands[1];
  } else if (options.mode == ViewMode::kHtml && operands.size() != 1) {
    error = "--html takes one bulletin";
    return false;
  } else if (operands.empty()) {
    // Only the terminal view gets here, as --html without an operand is caught above.
    error = "no bulletin named";
    return false;
  } else {
    options.files = operands;
  }
  return true;
}

std::string ViewUsage() {
  // The defaults named here are set in ViewOptions and ReadViewOptions and must be changed
  // together with them.
  return "Usage: bbsview [--color[=WHEN]] FILE...\n"
         "  or:  bbsview --html FILE > PAGE.html\n"
         "  or:  bbsview --png FILE PICTURE.png\n"
         "Shows WILDCAT! bulletins (code page 437 text with @-colour codes) as a\n"
         "caller of the board sees them. FILE - is standard input.\n"
         "\n"
         "At a terminal a bulletin taller than the screen is shown a screen at a\n"
         "time. At the prompt: Space or Y, the next screen; Enter, one more line;\n"
         "=, the rest without stopping; Q or N, stop. At @PAUSE@ any key goes on\n"
         "and Q stops. Output that is not a terminal never waits.\n"
         "\n"
         "Options:\n"
         "  --color[=WHEN]  colour the text: always (the default of --color),\n"
         "                  never, or auto: only on a terminal, unless NO_COLOR\n"
         "                  is set or TERM is dumb (the default); also --colour\n"
         "  --html          write the bulletin as one self-contained HTML page\n"
         "                  on standard output\n"
         "  --png           render the bulletin in the PC text-mode font into\n"
         "                  the PNG picture PICTURE.png\n"
         "  -h, --help      show this help and exit\n"
         "  -V, --version   show the version and exit\n"
         "\n"
         "Exit status: 0 when all went well, 1 when a file could not be read or\n"
         "written, 2 for a usage error.\n";
}

}  // namespace dayscan
