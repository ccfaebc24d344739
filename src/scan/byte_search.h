#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "scan/vector_path.h"

#if defined(RIVLET_VECTOR_PATH)
#include <emmintrin.h>
#endif

namespace rivlet::scan {

namespace detail {

template <std::size_t N>
inline std::size_t findFirstOfPlain(const char* data, std::size_t size, std::size_t from,
                                    const std::array<char, N>& wanted) {
  for (std::size_t i = from; i < size; ++i) {
    for (const char c : wanted) {
      if (data[i] == c) return i;
    }
  }
  return size;
}

#if defined(RIVLET_VECTOR_PATH)
// Sixty-four bytes a step, sixteen at a time (SSE2); the rest, under sixteen bytes, plainly.
template <std::size_t N>
inline std::size_t findFirstOfVector(const char* data, std::size_t size,
                                     const std::array<char, N>& wanted) {
  std::size_t i = 0;
  __m128i each[N];
  for (std::size_t k = 0; k < N; ++k) each[k] = _mm_set1_epi8(wanted[k]);
  auto hitsAt = [&](std::size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    __m128i hits = _mm_setzero_si128();
    for (const __m128i c : each) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, c));
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
  };
  // Most lines of a listing end in the first step: its one branch is taken the same way
  // nearly every time.
  for (; i + 64 <= size; i += 64) {
    const std::uint64_t mask = hitsAt(i) | hitsAt(i + 16) << 16 |
                               static_cast<std::uint64_t>(hitsAt(i + 32) | hitsAt(i + 48) << 16)
                                   << 32;
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
  }
  for (; i + 16 <= size; i += 16) {
    const unsigned mask = hitsAt(i);
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
  }
  if (size >= 16 && i < size) {
    // The last sixteen bytes, overlapping those looked at already.
    const std::size_t at = size - 16;
    const unsigned mask = hitsAt(at) & (~0u << (i - at));
    return mask != 0 ? at + static_cast<std::size_t>(std::countr_zero(mask)) : size;
  }
  return findFirstOfPlain(data, size, i, wanted);
}
#endif

}  // namespace detail

/// The index of the first of the bytes `wanted` in the `size` bytes at `data`, or `size` when
/// none of them is there; it reads only the `size` bytes. The plain path looks at one byte at
/// a time.
///
/// The reader finds every line end of a listing with it. The vector path, against the plain
/// one, takes about 10 % off the time of converting the 1,000,000-line benchmark listing
/// (farm-bench, paired runs; 19 % of the instructions by callgrind on the 100,000-line
/// listing).
template <std::size_t N>
inline std::size_t findFirstOf(const char* data, std::size_t size,
                               const std::array<char, N>& wanted,
                               [[maybe_unused]] ScanPath path = bestPath()) {
#if defined(RIVLET_VECTOR_PATH)
  if (path == ScanPath::kVector) return detail::findFirstOfVector(data, size, wanted);
#endif
  return detail::findFirstOfPlain(data, size, 0, wanted);
}

}  // namespace rivlet::scan
