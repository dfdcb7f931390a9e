// The notes below the final screen for inputs that do not mean what they
// look like, through the built program as a scheduler runs it: the note in
// its output, the exit status and the bulletin as without the note.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "testing/test_program.h"
#include "testing/test_util.h"

namespace dayscan {
namespace {

// A record is a rule of dashes, a logon line and a logoff line. Only the name and the speed text
// vary, so "on local" in place of "at 14400 on" is all that sets the local logon apart. The date
// is the one RunBoard passes to the program.
std::string Record(const std::string& name, const std::string& speed) {
  return "----------------------------------------\r\n08:15 " + name + " [2] - SPRINGFIELD, IL " +
         speed + " 06/14/94 08:15:09\r\n08:38 Logged: 23 min, was online 23 min\r\n";
}

struct Settings {
  const char* node_count;
  const char* include_local;
  const char* show_totals;
};

using Files = std::map<std::string, std::string>;

// The output has its carriage returns removed; the bulletin keeps its bytes as read.
struct NoteRun {
  ProgramResult result;
  std::string bulletin;
};

// A board of three nodes, a local logon on the first, run for 06/14/94.
NoteRun RunBoard(const Settings& settings, const Files& files) {
  // A directory for each call, so that a case's extra files do not reach the run it is compared
  // with.
  ScopedTempDir dir;
  WriteFile("Dayscan.Dat", NumberedColourCodes());
  WriteFile("DAYSCAN.CFG", SettingsFile("LOGS", settings.node_count, settings.include_local,
                                        settings.show_totals));
  MakeDirectory("LOGS");
  // Node 1 holds the local logon and the other logs one caller each, so that both the node count
  // and the local setting have something to change in the bulletin.
  WriteFile("LOGS/ACTIVITY.001", Record("FIRST CALLER", "at 14400 on") +
                                     Record("SYSOP", "on local") +
                                     Record("NIGHT OWL", "at 2400 on"));
  WriteFile("LOGS/ACTIVITY.002", Record("SECOND NODE", "at 9600 on"));
  WriteFile("LOGS/ACTIVITY.003", Record("THIRD NODE", "at 9600 on"));
  for (const auto& [name, content] : files)
    WriteFile(name, content);
  NoteRun run{RunProgram(DAYSCAN_EXE, {"--date", "06/14/94", "today"}), ""};
  // HasLine looks for bare line feeds around a line, which a CR before the line feed would defeat.
  std::erase(run.result.output, '\r');
  run.bulletin = ReadFile("TODAY.BBS");
  return run;
}

// Matches a whole line only, so a note with words added at either end fails. A first line, or a
// last one without a line feed, is not found.
bool HasLine(const std::string& output, const std::string& line) {
  return output.find("\n" + line + "\n") != std::string::npos;
}

constexpr char kTemplate[] = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n";

TEST(NotesTest, EachMisleadingInputNamedAndTakenAsEver) {
  const Settings plain{"3", "NO", "NO"};
  // Each case is run twice, as given and with `same_as` and no extra files, and the bulletins are
  // compared. For example, "2.5" is paired with "3", not "2": its note says nodes 1 to 3, so the
  // logs of all three nodes must count.
  struct Case {
    const char* what;
    Settings settings;
    Files files;
    Settings same_as;  // settings that mean the same, without a note
    std::string note;  // the line below the final screen; empty: none
  } cases[] = {
      {"a word",
       {"six", "NO", "NO"},
       {},
       {"1", "NO", "NO"},
       "DAYSCAN.CFG line 4 \"six\": not a number, node 1 only"},
      {"an empty node count",
       {"", "NO", "NO"},
       {},
       {"1", "NO", "NO"},
       "DAYSCAN.CFG line 4 \"\": not a number, node 1 only"},
      {"a number and a word",
       {" 3 nodes", "NO", "NO"},
       {},
       plain,
       "DAYSCAN.CFG line 4 \" 3 nodes\": not a whole number, nodes 1 to 3"},
      {"a fraction",
       {"2.5", "NO", "NO"},
       {},
       plain,
       "DAYSCAN.CFG line 4 \"2.5\": not a whole number, nodes 1 to 3"},
      {"blanks around a number", {" 3 ", "NO", "NO"}, {}, plain, ""},
      {"small letters",
       {"3", "no", "NO"},
       {},
       {"3", "YES", "NO"},
       "DAYSCAN.CFG line 5 \"no\": not \"NO\", so local logons are listed"},
      {"a blank after NO",
       {"3", "NO ", "NO"},
       {},
       {"3", "YES", "NO"},
       "DAYSCAN.CFG line 5 \"NO \": not \"NO\", so local logons are listed"},
      {"the totals box",
       {"3", "NO", " No"},
       {},
       {"3", "NO", "YES"},
       "DAYSCAN.CFG line 6 \" No\": not \"NO\", so the totals box is shown"},
      {"N is not NO", {"3", "N", "NO"}, {}, {"3", "YES", "NO"}, ""},
      {"a header typed in UTF-8",
       plain,
       {{"DAYSCAN.HDR", "\xE2\x95\x90\xE2\x95\x90 Hi\r\n"}},
       plain,
       "DAYSCAN.HDR holds UTF-8, taken as code page 437 byte for byte; to convert it: "
       "iconv -f UTF-8 -t CP437 DAYSCAN.HDR"},
      {"a header of code page 437 box lines",
       plain,
       {{"DAYSCAN.HDR", "\xC9\xCD\xCD\xBB\r\n\xC8\xCD\xCD\xBC\r\n"}},
       plain,
       ""},
      {"a template typed in UTF-8",
       plain,
       {{"DAYSCAN.RIP", std::string(kTemplate) + "caf\xC3\xA9\r\n"}},
       plain,
       "DAYSCAN.RIP holds UTF-8, taken as code page 437 byte for byte; to convert it: "
       "iconv -f UTF-8 -t CP437 DAYSCAN.RIP"},
      {"an exclusion list typed in UTF-8",
       plain,
       {{"DAYSCAN.EXC", "J\xC3\xBCRGEN\r\n"}},
       plain,
       "DAYSCAN.EXC holds UTF-8, taken as code page 437 byte for byte; to convert it: "
       "iconv -f UTF-8 -t CP437 DAYSCAN.EXC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const NoteRun noted = RunBoard(c.settings, c.files);
    const NoteRun same = RunBoard(c.same_as, {});
    EXPECT_EQ(noted.result.status, 0) << noted.result.output;
    if (!c.note.empty()) {
      EXPECT_TRUE(HasLine(noted.result.output, c.note)) << noted.result.output;
    }
    // Each note in the table contains one of these two texts. A case without a note must show
    // neither, and nor may the comparison run, or it would be no plain equivalent.
    for (const char* mark : {"DAYSCAN.CFG line", "holds UTF-8"}) {
      const std::size_t found = noted.result.output.find(mark);
      if (c.note.empty()) {
        EXPECT_EQ(found, std::string::npos) << noted.result.output;
      }
      EXPECT_EQ(same.result.output.find(mark), std::string::npos) << same.result.output;
    }
    // A header changes the bulletin, so the run without one cannot serve as the model here.
    // Instead the bulletin must begin with the header's exact bytes: rfind from position 0 can
    // match only at the start.
    if (c.files.count("DAYSCAN.HDR") != 0) {
      // The header's bytes are copied as they are.
      EXPECT_EQ(noted.bulletin.rfind(c.files.at("DAYSCAN.HDR"), 0), 0u);
    } else {
      // This holds for the exclusion list too: its one name is no caller's on this board, so
      // nobody drops out.
      EXPECT_EQ(noted.bulletin, same.bulletin);
    }
  }
}

}  // namespace
}  // namespace dayscan
