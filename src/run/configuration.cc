#include "run/configuration.h"

#include <cstddef>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/files/byte_order_mark.h"
#include "platform/files/files.h"
#include "platform/support/failure.h"
#include "platform/system/version.h"
#include "run/error_recovery.h"
#include "run/run_end.h"
#include "run/settings_notes.h"
#include "scan/exclusion_list.h"
#include "state/records.h"

namespace dayscan {

namespace {

// Reads the first lines of the file `name` on channel 1 into `lines`, in
// order. A file that ends sooner is a read past its end that says how many
// lines the file has.
void ReadFirstLines(Files& files, const char* name, const std::vector<std::string*>& lines) {
  OpenForReading(files, kInputChannel, name);
  SkipByteOrderMark(files, kInputChannel);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (AtEndOfFile(files, kInputChannel))
      RaiseTooFewLines(name, static_cast<int>(n), static_cast<int>(lines.size()));
    *lines[n] = ReadLine(files, kInputChannel);
  }
  CloseChannel(files, kInputChannel);
}

// Where SyntaxScreen names what is wrong with the command line: below its
// last text, after an empty row.
constexpr int kSyntaxCauseRow = 11;

}  // namespace

void ReadConfiguration(RunState& run) {
  std::vector<std::string*> entries;
  for (std::string& entry : run.colour_codes.entries)
    entries.push_back(&entry);
  ReadFirstLines(run.files, kColourCodeFile, entries);

  Settings& settings = run.settings;
  ReadFirstLines(run.files, kSettingsFile,
                 {&settings.Unused1, &settings.Unused2, &settings.LogPath, &settings.NodeCount,
                  &settings.IncludeLocal, &settings.ShowTotals});

  if (settings.LogPath.empty() || settings.LogPath.back() != '\\')
    settings.LogPath += '\\';
  NoteMisleadingSettings(run);
  ReadExclusionList(run);
}

std::string WhyNoBulletin(const std::string& output_base, const std::string& as_typed) {
  // A DOS name never holds a blank, so a blank before the last character
  // is a second word: a stray word in a scheduler's line, which would
  // otherwise make a bulletin that nobody shows. Trailing blanks are let be.
  if (output_base.substr(0, output_base.find_last_not_of(' ') + 1).find(' ') != std::string::npos)
    return as_typed + ": one name only, without blanks";
  if (!output_base.empty() && output_base.front() == '-')
    return as_typed + ": unknown option";
  std::size_t separator = output_base.find_last_of("\\/:");
  std::string file_name =
      separator == std::string::npos ? output_base : output_base.substr(separator + 1);
  if (file_name.empty() || file_name == "." || file_name == "..")
    return as_typed + ": the file name is missing";
  return "";
}

void DeriveOutputNames(RunState& run) {
  run.OutputBase = run.command_tail;
  run.BulletinPath = run.OutputBase + ".BBS";
  run.RipPath = run.OutputBase + ".RIP";
}

void ResetDayCounters(RunState& run) {
  run.totals = DayTotals{};
}

void SyntaxScreen(RunState& run, int status, std::string_view cause) {
  Console& console = run.console;
  SetColour(console, 9, 0);
  ClearScreen(console);
  Print(console, std::string("DAYSCAN v") + kVersion + " - " + kNotice, true);
  Print(console, "", true);
  SetColour(console, 12, 0);
  SoundBell(console);
  Print(console, "An Error Occured!", true);
  SoundBell(console);
  Pause(console, 1);
  // Goes back to row 2 so that the empty line leaves the cursor on row 3, where the longer
  // "Command Line Error." text covers "An Error Occured!".
  MoveCursor(console, 2, 1);
  Print(console, "", true);
  SetColour(console, 12, 0);
  Print(console, "Command Line Error.  No output file specified!", true);
  Print(console, "", true);
  SetColour(console, 3, 0);
  Print(console, std::string("Syntax For DAYSCAN v") + kVersion + " Command Line:", true);
  SetColour(console, 11, 0);
  Print(console, "", true);
  Print(console, "    DAYSCAN <Output Path & FileName without extention>", true);
  Print(console, "", true);
  SetColour(console, 14, 0);
  Print(console, "Please correct this problem and restart!", true);
  SetColour(console, 7, 0);
  if (!cause.empty())
    ShowCause(console, kSyntaxCauseRow, cause);
  EndRun(status);
}

}  // namespace dayscan
