/*
 * Passes the command line to RunOnSystem and returns its result as the exit status.
 */
#include "run/run.h"

int main(int argc, char** argv) {
  return dayscan::RunOnSystem(argc, argv);
}
