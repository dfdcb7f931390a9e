#include "platform/support/find_trio.h"

namespace dayscan {

// A processor without the vector instructions we use tests one place at a
// time.
TrioFinder FastestTrioFinder() {
  return FindTrioOneByOne;
}

std::array<TrioFinder, 3> TrioFinders() {
  return {FindTrioOneByOne, FindTrioOneByOne, FindTrioOneByOne};
}

}  // namespace dayscan
