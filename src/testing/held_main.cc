// The test build of the program: the program itself, stopping at the hold
// points that the test names in DAYSCAN_HOLDS, with DAYSCAN_HOLD_DIR for
// the files that say where it is held and let it go on. Never installed.

#include <cstdlib>
#include <memory>
#include <string>

#include "run/run.h"
#include "testing/hold_points.h"

int main(int argc, char** argv) {
  dayscan::HoldPoints holds;
  dayscan::SetUpHoldPoints(holds, std::getenv("DAYSCAN_HOLD_DIR"), std::getenv("DAYSCAN_HOLDS"));
  dayscan::SystemRunHooks hooks;
  hooks.file_system = std::make_shared<dayscan::HeldFiles>(holds);
  hooks.on_pause = [&holds] {
    dayscan::ReachStep(holds, "pause-" + std::to_string(++holds.pauses));
  };
  return dayscan::RunOnSystem(argc, argv, hooks);
}
