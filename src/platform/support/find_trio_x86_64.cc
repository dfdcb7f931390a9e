#include <immintrin.h>

#include "platform/support/find_trio.h"

namespace dayscan {

namespace {

// Invariant of both loops: no match starts before `p`. Each step tests
// every start in [p, p + width) at once: one unaligned load at each of the
// three distances, compared with its byte, the three masks and-ed. A step
// reads up to `p + at[2] + width`, so the loop stops where that would pass
// the end, and the places left are tested one by one.

std::size_t FindTrioSse2(const char* data, std::size_t size, const Trio& trio) {
  constexpr std::size_t kWidth = 16;
  const __m128i first = _mm_set1_epi8(trio.bytes[0]);
  const __m128i second = _mm_set1_epi8(trio.bytes[1]);
  const __m128i third = _mm_set1_epi8(trio.bytes[2]);
  std::size_t p = 0;
  for (; p + trio.at[2] + kWidth <= size; p += kWidth) {
    const auto at = [&](std::size_t distance) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p + distance));
    };
    const __m128i hits = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(at(trio.at[0]), first),
                                                     _mm_cmpeq_epi8(at(trio.at[1]), second)),
                                       _mm_cmpeq_epi8(at(trio.at[2]), third));
    if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)))
      return p + static_cast<std::size_t>(__builtin_ctz(mask));
  }
  return p + FindTrioOneByOne(data + p, size - p, trio);
}

__attribute__((target("avx2"))) std::size_t FindTrioAvx2(const char* data, std::size_t size,
                                                         const Trio& trio) {
  constexpr std::size_t kWidth = 32;
  const __m256i first = _mm256_set1_epi8(trio.bytes[0]);
  const __m256i second = _mm256_set1_epi8(trio.bytes[1]);
  const __m256i third = _mm256_set1_epi8(trio.bytes[2]);
  std::size_t p = 0;
  for (; p + trio.at[2] + kWidth <= size; p += kWidth) {
    const auto at = [&](std::size_t distance) __attribute__((target("avx2"))) {
      return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + p + distance));
    };
    const __m256i hits =
        _mm256_and_si256(_mm256_and_si256(_mm256_cmpeq_epi8(at(trio.at[0]), first),
                                          _mm256_cmpeq_epi8(at(trio.at[1]), second)),
                         _mm256_cmpeq_epi8(at(trio.at[2]), third));
    if (const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(hits)))
      return p + static_cast<std::size_t>(__builtin_ctz(mask));
  }
  // What is left is shorter than a step: SSE2 may still take a part of it.
  return p + FindTrioSse2(data + p, size - p, trio);
}

}  // namespace

TrioFinder FastestTrioFinder() {
  // Every x86-64 processor has SSE2; AVX2 only the newer ones.
  return __builtin_cpu_supports("avx2") ? FindTrioAvx2 : FindTrioSse2;
}

std::array<TrioFinder, 3> TrioFinders() {
  return {FindTrioOneByOne, FindTrioSse2,
          __builtin_cpu_supports("avx2") ? FindTrioAvx2 : FindTrioSse2};
}

}  // namespace dayscan
