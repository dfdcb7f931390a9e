#pragma once

// A search for three bytes at fixed distances from each other, many places
// at a time where the processor can: the filter in front of a compare of a
// longer needle, such as today's stamp in a node log.

#include <array>
#include <cstddef>

namespace dayscan {

/// Three bytes and where each stands from the start of a match; `at` is
/// ascending, and `at[2]` is the last byte a match reaches.
struct Trio {
  std::array<char, 3> bytes;
  std::array<std::size_t, 3> at;
};

/// The first place p in `data` where `data[p + trio.at[i]] == trio.bytes[i]`
/// for each i, within `size` bytes; `size` when there is none.
using TrioFinder = std::size_t (*)(const char* data, std::size_t size, const Trio& trio);

/// The quickest finder this processor has: 32 places at a time with AVX2,
/// 16 with SSE2, one at a time elsewhere. Every one finds the same place.
TrioFinder FastestTrioFinder();

/// One place at a time, on any processor: the reference the others match.
std::size_t FindTrioOneByOne(const char* data, std::size_t size, const Trio& trio);

/// Each finder this processor can run, the reference among them, for the
/// tests that hold them to the reference.
std::array<TrioFinder, 3> TrioFinders();

}  // namespace dayscan
