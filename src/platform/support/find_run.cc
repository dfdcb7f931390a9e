#include "platform/support/find_run.h"

namespace dayscan {

// The start of the first run of `length` bytes `byte`. Every such run
// covers one of the bytes at every `length`-th place, so only those are
// looked at until one is `byte`; the run around it is then measured, and
// when it is too short the search goes on a whole `length` past its end.
const char* FindRun(const char* data, std::size_t size, char byte, std::size_t length) {
  if (size < length)
    return nullptr;
  const char* end = data + size;
  for (const char* probe = data + length - 1; probe < end;) {
    if (*probe != byte) {
      probe += length;
      continue;
    }
    const char* start = probe;
    while (start > data && start[-1] == byte)
      --start;
    const char* stop = probe + 1;
    while (stop < end && *stop == byte && static_cast<std::size_t>(stop - start) < length)
      ++stop;
    if (static_cast<std::size_t>(stop - start) >= length)
      return start;
    probe = stop + length;
  }
  return nullptr;
}

}  // namespace dayscan
