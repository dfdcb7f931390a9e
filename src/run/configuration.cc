#include "run/configuration.h"

#include <string>

#include "run/run_end.h"
#include "run/text_to_number.h"

namespace dayscan {

void ReadConfiguration(RunState& run) {
  OpenForReading(run.files, 1, kColourCodeFile);
  for (std::string& entry : run.colour_codes.entries)
    entry = ReadLine(run.files, 1);
  CloseChannel(run.files, 1);

  Settings& settings = run.settings;
  OpenForReading(run.files, 1, kSettingsFile);
  for (std::string* line : {&settings.Unused1, &settings.Unused2, &settings.LogPath,
                            &settings.NodeCount, &settings.IncludeLocal, &settings.ShowTotals})
    *line = ReadLine(run.files, 1);
  CloseChannel(run.files, 1);

  if (settings.LogPath.empty() || settings.LogPath.back() != '\\')
    settings.LogPath += '\\';
}

void DeriveOutputNames(RunState& run) {
  run.OutputBase = run.command_tail;
  run.BulletinPath = run.OutputBase + ".BBS";
  run.RipPath = run.OutputBase + ".RIP";
}

void ResetDayCounters(RunState& run) {
  run.totals = DayTotals{};
}

float NodeCountValue(const RunState& run) {
  return TextToNumber(run.settings.NodeCount);
}

void SyntaxScreen(RunState& run) {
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
  EndRun(0);
}

}  // namespace dayscan
