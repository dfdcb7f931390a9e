#include "run/summary_line.h"

#include <cstdio>

#include "platform/files/files.h"
#include "platform/files/native_path.h"
#include "run/configuration.h"
#include "scan/exclusion_list.h"

namespace dayscan {

namespace {

std::string Count(double value, const char* one, const char* many) {
  char text[64];
  std::snprintf(text, sizeof text, "%.7g %s", value, value == 1 ? one : many);
  return text;
}

// The bulletin by the name the system knows it by, as its screens name it:
// replaced, kept, or none when there was none and none was written. A name
// that leads to a file leads to the same one.
std::string ReplacedOrKept(const RunState& run, const std::string& name, bool replaced) {
  const char* what = replaced ? " replaced" : SameFile(run.files, name, name) ? " kept" : " none";
  return NativePath(name, run.typed_tail) + what;
}

}  // namespace

std::string SummaryLine(const RunState& run) {
  std::string line = "dayscan summary: ";
  const RunSummary& summary = run.summary;
  // The scan's date is set once the command line and the settings are
  // found good; before that nothing was read.
  if (run.TodayStamp.empty()) {
    line += "no log read";
  } else {
    // Listed only when the bulletin that lists them is in place.
    line += Count(run.totals.Calls, "caller", "callers") + " of " + run.TodayStamp +
            (summary.bulletin_replaced ? " listed, " : " found, ") +
            std::to_string(summary.logs_read) + " of " +
            Count(NodeCountValue(run), "node log", "node logs") + " read, left out " +
            Count(summary.callers_on_line, "caller", "callers") + " still on line";
    if (summary.exclusion_list_read)
      line += ", " + Count(summary.callers_excluded, "caller", "callers") + " by " + kExclusionFile;
  }
  // Named from the tail itself: a run that fails on its configuration ends
  // before the names are derived, and its bulletins are kept all the same.
  const std::string& base = run.command_tail;
  if (base.empty() || !WhyNoBulletin(base, run.typed_tail).empty())
    return line + "; no bulletin named";
  return line + "; " + ReplacedOrKept(run, base + ".BBS", summary.bulletin_replaced) + ", " +
         ReplacedOrKept(run, base + ".RIP", summary.rip_replaced);
}

}  // namespace dayscan
