// For TerminalModesTest.GuardPutsTheTerminalBack, which runs it in a
// terminal: a screen drawn with the keys held, then an exception that
// escapes the guard, which must put the terminal back as it was.

#include <memory>
#include <stdexcept>

#include "platform/console/console.h"
#include "platform/console/terminal.h"

int main() {
  auto console = std::make_unique<dayscan::Console>();
  try {
    dayscan::TerminalGuard terminal(*console);
    dayscan::ClearScreen(*console);
    dayscan::SetColour(*console, 14, 1);
    dayscan::MoveCursor(*console, 8, 30);
    dayscan::Print(*console, "drawn in colour", false);
    dayscan::RefreshConsole(*console);
    throw std::runtime_error("escapes the run");
  } catch (const std::runtime_error&) {
  }
  return 0;
}
