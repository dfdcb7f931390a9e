/*
 * Draws the fixed frame of the status screen and rewrites the fields inside it while a run goes
 * on. DrawStatusScreen must come first because it clears the screen; the field writers then write
 * on row 8, each inside its own small box, and LeaveStatusScreen ends the sequence. No state is
 * kept here besides the Console: StatusShown reads the word back from its cells.
 */
#include "screen/status_screen.h"

#include <string>
#include <utility>

#include "platform/system/version.h"
#include "screen/draw_box.h"
#include "state/run_state.h"

namespace dayscan {

namespace {

// The three small boxes inside the main box differ only in their columns
// and titles; they have no shadow.
BoxParameters SmallBox(float left_col, float right_col, std::string title) {
  // Rows 7 and 9 are the edges, which leaves row 8 as the one line for text. Without a margin the
  // box ends one column before right_col, so 6 and 29 cover columns 6 to 28.
  return BoxParameters{.TopRow = 7,
                       .LeftCol = left_col,
                       .BottomRow = 9,
                       .RightCol = right_col,
                       .FrameFore = 3,
                       .FrameBack = 1,
                       .ShadowOn = 0,
                       .TitleOn = 1,
                       .TitleText = std::move(title),
                       .NoMargin = 1,
                       .ShadowFore = 8,
                       .ShadowBack = 0,
                       .SideShadowChar = 219,
                       .ShadowWidth = 1,
                       .BottomShadowChar = 223,
                       .TitleFore = 15,
                       .TitleBack = 1,
                       .BoxStyle = 1};
}

}  // namespace

void DrawStatusScreen(Console& console) {
  ClearScreen(console);
  BoxParameters title_bar{.TopRow = 2,
                          .LeftCol = 8,
                          .BottomRow = 2,
                          .RightCol = 69,
                          .FrameFore = 3,
                          .FrameBack = 1,
                          .ShadowOn = 1,
                          .TitleOn = 1,
                          .TitleText = std::string("DAYSCAN v") + kVersion + " - " + kNotice,
                          .NoMargin = 1,
                          .ShadowFore = 8,
                          .ShadowBack = 0,
                          .SideShadowChar = 219,
                          .ShadowWidth = 1,
                          .BottomShadowChar = 223,
                          .TitleFore = 15,
                          .TitleBack = 1,
                          .BoxStyle = 0};
  DrawBox(console, title_bar);
  BoxParameters main_box{.TopRow = 5,
                         .LeftCol = 4,
                         .BottomRow = 10,
                         .RightCol = 71,
                         .FrameFore = 10,
                         .FrameBack = 1,
                         .ShadowOn = 1,
                         .TitleOn = 1,
                         .TitleText = "The WILDCAT! v3.5+ Activity Log Scanner",
                         .NoMargin = 0,
                         .ShadowFore = 8,
                         .ShadowBack = 0,
                         .SideShadowChar = 219,
                         .ShadowWidth = 1,
                         .BottomShadowChar = 223,
                         .TitleFore = 0,
                         .TitleBack = 2,
                         .BoxStyle = 1};
  DrawBox(console, main_box);
  // The small boxes lie within rows 5 to 10 of the main box, which would paint over them if it
  // were drawn later.
  BoxParameters status_box = SmallBox(47, 71, "Current Status");
  DrawBox(console, status_box);
  BoxParameters caller_box = SmallBox(6, 29, "Scanning User Names");
  DrawBox(console, caller_box);
  BoxParameters log_box = SmallBox(30, 46, "Log Open");
  DrawBox(console, log_box);
}

// The word is neither padded nor cut, so it has to fill the 21 columns from 49 to 69 itself; a
// shorter one would leave the end of the last word standing.
void ShowStatus(Console& console, std::string_view status) {
  SetColour(console, 14, 1);
  MoveCursor(console, 8, 49);
  Print(console, status, true);
}

// Column 49 is index 48, and the length is that of a status word, 21, without the closing zero
// that sizeof would count.
std::string StatusShown(const Console& console) {
  return RowText(console, 8).substr(48, std::string_view(kStatusDone).size());
}

// The name goes out as it is from column 32: one of 12 characters ends at 43, inside the frame at
// 30 and 45.
void ShowLogName(Console& console, std::string_view log_name) {
  SetColour(console, 14, 1);
  MoveCursor(console, 8, 32);
  Print(console, log_name, true);
  // The scan of a long log may show nothing else for a while.
  RefreshConsole(console);
}

void ShowCallerName(Console& console, std::string_view caller_name) {
  std::string field(caller_name.substr(0, 20));
  // The blanks wipe out the rest of a longer name shown before; an empty name clears columns 8 to
  // 27.
  field.resize(20, ' ');
  MoveCursor(console, 8, 8);
  SetColour(console, 14, 1);
  Print(console, field, true);
}

void LeaveStatusScreen(Console& console) {
  ShowStatus(console, kStatusDone);
  Pause(console, 1);
  SetColour(console, 7, 0);
  // Row 12 is the first below the main box, whose shadow takes row 11.
  MoveCursor(console, 12, 1);
}

}  // namespace dayscan
