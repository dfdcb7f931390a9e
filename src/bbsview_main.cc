#include "bulletin/bulletin_view.h"

int main(int argc, char** argv) {
  return dayscan::ViewBulletinFile(argc, argv);
}
