// Writes a board of made-up node logs: make_logs DIR NODES MIB TODAY [MM/DD/YYYY]
// gives DIR/ACTIVITY.001 ... of about MIB MiB each, every one ending in
// TODAY records of the given day (the system date when none is given).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "example/log_generator.h"
#include "platform/system/date.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: make_logs DIR NODES MIB TODAY [MM/DD/YYYY]\n");
    return 2;
  }
  std::string dir = argv[1];
  int nodes = std::atoi(argv[2]);
  dayscan::LogShape shape;
  shape.bytes = static_cast<std::int64_t>(std::atof(argv[3]) * (1 << 20));
  shape.today_records = std::atoi(argv[4]);
  shape.today = dayscan::LocalDate();
  if (argc > 5 && std::sscanf(argv[5], "%d/%d/%d", &shape.today.month, &shape.today.day,
                              &shape.today.year) != 3) {
    std::fprintf(stderr, "make_logs: the date is MM/DD/YYYY\n");
    return 2;
  }
  for (int node = 1; node <= nodes; ++node) {
    char name[32];
    std::snprintf(name, sizeof name, "/ACTIVITY.%03d", node);
    shape.seed = static_cast<std::uint32_t>(node);
    if (!dayscan::WriteNodeLog(dir + name, shape)) {
      std::perror((dir + name).c_str());
      return 1;
    }
  }
  return 0;
}
