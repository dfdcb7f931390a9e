/*
 * Runs the bulletin viewer on the command line and exits with its status.
 */
#include "view/bulletin_view.h"

int main(int argc, char** argv) {
  return dayscan::ViewBulletins(argc, argv);
}
