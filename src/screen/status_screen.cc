#include "screen/status_screen.h"

#include <string>

#include "run/run_state.h"

namespace dayscan {

void DrawStatusScreen(Console& console) {
  ClearScreen(console);
}

void ShowStatus(Console& console, std::string_view status) {
  SetColour(console, 14, 1);
  MoveCursor(console, 8, 49);
  Print(console, status, true);
}

void ShowLogName(Console& console, std::string_view log_name) {
  SetColour(console, 14, 1);
  MoveCursor(console, 8, 32);
  Print(console, log_name, true);
}

void ShowCallerName(Console& console, std::string_view caller_name) {
  std::string field(caller_name.substr(0, 20));
  field.resize(20, ' ');
  MoveCursor(console, 8, 8);
  SetColour(console, 14, 1);
  Print(console, field, true);
}

void LeaveStatusScreen(Console& console) {
  ShowStatus(console, kStatusDone);
  Pause(console, 1);
  SetColour(console, 7, 0);
  MoveCursor(console, 12, 1);
}

}  // namespace dayscan
