/*
 * Turns a command tail that asks for help or the version into the text to show, and shows it.
 * HelpOrVersionText brings the tail to one form through Option, compares it with the known
 * spellings and returns the text without writing anything. The caller hands a text that is not
 * empty to PrintHelpOrVersion, which writes it and turns the outcome into an exit status.
 */
#include "run/help_text.h"

#include <cstdio>
#include <string>

#include "platform/console/terminal.h"
#include "platform/support/command_tail.h"
#include "platform/system/installed_manual.h"
#include "platform/system/version.h"
#include "run/run_end.h"

namespace dayscan {

namespace {

// The options listed here and the spellings compared in HelpOrVersionText are not tied together in
// code: change both at once.
constexpr char kUsage[] =
    "Usage: dayscan [--yesterday | --date DATE] OUTPUT-BASE\n"
    "  or:  dayscan --help | --version\n"
    "Writes the bulletin of today's callers of a WILDCAT! v3.5+ board from the\n"
    "activity log of each node. Run it in the board's directory, where it reads:\n"
    "  Dayscan.Dat   the 18 colour codes of the bulletin\n"
    "  DAYSCAN.CFG   the settings: the log directory, the number of nodes, and\n"
    "                whether local logons and the day's totals are shown\n"
    "  DAYSCAN.HDR   (optional) lines copied to the top of the bulletin\n"
    "  DAYSCAN.RIP   (optional) the template of the RIP bulletin\n"
    "  DAYSCAN.EXC   (optional) callers to leave out, one name a line\n"
    "\n"
    "It writes OUTPUT-BASE.BBS, and OUTPUT-BASE.RIP when there is a RIP template.\n"
    "OUTPUT-BASE is one path and file name without extension, such as\n"
    "DISPLAY/TODAY; one with a blank inside it is refused.\n"
    "\n"
    "Options:\n"
    "  --yesterday          list yesterday's callers, as a run yesterday would\n"
    "  --date DATE          list the callers of DATE, as MM/DD/YY or YYYY-MM-DD\n"
    "  -h, -?, /?, --help   show this help and exit\n"
    "  -v, --version        show the version and exit\n"
    "\n"
    "Exit status: 0 when the bulletins are complete (and for --help and\n"
    "--version), 1 when a bulletin is missing or left short, 2 when the command\n"
    "line names no bulletin or no day that exists.\n"
    "\n"
    "The manual: man dayscan, or DAYSCAN.TXT where the Windows .zip was unpacked.\n";

// Named where this installation keeps it; a program that is not where an
// installation puts it names where one would.
std::string SysopsManualLine() {
  std::string manual = InstalledManual();
  if (manual.empty())
    manual = "README.md in share/doc/dayscan beside the bin/ of dayscan, or README.TXT";
  return "The sysop's manual: " + manual + "\n";
}

// The tail in capitals without the blanks that may follow it.
std::string Option(const std::string& typed_tail) {
  std::string option = NormalCommandTail(typed_tail);
  // For "--HELP" and two blanks the last other character is at 5, so the erase starts at 6. In a
  // tail that is empty or all blanks the search gives npos, and npos + 1 wraps to 0: the result is
  // empty, not an exception.
  option.erase(option.find_last_not_of(' ') + 1);
  return option;
}

}  // namespace

std::string HelpOrVersionText(const std::string& typed_tail) {
  const std::string option = Option(typed_tail);
  for (const char* help : {"--HELP", "-H", "-?", "/?"}) {
    // The whole tail must match, so "--HELP ME" gets no help and is left to the run to refuse.
    if (option == help)
      return kUsage + SysopsManualLine();
  }
  if (option == "--VERSION" || option == "-V")
    return std::string("dayscan (DAYSCAN) ") + kVersion + "\n";
  return "";
}

int PrintHelpOrVersion(const std::string& text) {
  if (WriteToTerminal(text))
    return kStatusComplete;
  // Standard output has just failed, so the reason goes to standard error.
  std::fputs("dayscan: the help could not be written to standard output\n", stderr);
  return kStatusIncomplete;
}

}  // namespace dayscan
