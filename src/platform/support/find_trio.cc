/*
 * Tests each possible start in ascending order, so the first match wins.
 */
#include "platform/support/find_trio.h"

namespace dayscan {

std::size_t FindTrioOneByOne(const char* data, std::size_t size, const Trio& trio) {
  // Without this return the unsigned subtraction could wrap; size 5 with at[2] 2 leaves starts 0
  // to 2.
  if (size <= trio.at[2])
    return size;
  const std::size_t last = size - trio.at[2];  // the places a match may start
  for (std::size_t p = 0; p < last; ++p) {
    if (data[p + trio.at[0]] == trio.bytes[0] && data[p + trio.at[1]] == trio.bytes[1] &&
        data[p + trio.at[2]] == trio.bytes[2])
      return p;
  }
  return size;
}

}  // namespace dayscan
