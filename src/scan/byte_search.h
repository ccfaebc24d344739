#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#if defined(__SSE2__) && !defined(RIVLET_NO_VECTOR)
#include <emmintrin.h>
#define RIVLET_VECTOR_BYTES 1
#endif

namespace rivlet::scan {

/// The index of the first of the bytes `wanted` in the `size` bytes at `data`, or `size` when
/// none of them is there. Sixty-four bytes a step, sixteen at a time, where the build has SSE2
/// (every x86-64 machine), one at a time otherwise; it reads only the `size` bytes.
///
/// The reader finds every line end of a listing with it. Against one byte at a time, on the
/// 1,000,000-line benchmark: sixteen bytes a step take 7 % off the time of a conversion,
/// sixty-four 13 %.
template <std::size_t N>
inline std::size_t findFirstOf(const char* data, std::size_t size,
                               const std::array<char, N>& wanted) {
  std::size_t i = 0;
#if defined(RIVLET_VECTOR_BYTES)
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
#endif
  for (; i < size; ++i) {
    for (const char c : wanted) {
      if (data[i] == c) return i;
    }
  }
  return size;
}

/// Copies `size` (at most 32) bytes in two moves of a fixed size that overlap in the middle.
inline void copyShort(char* to, const char* from, std::size_t size) {
  auto move = [&]<std::size_t M>(std::size_t at) { std::memcpy(to + at, from + at, M); };
  if (size >= 16) {
    move.template operator()<16>(0);
    move.template operator()<16>(size - 16);
  } else if (size >= 8) {
    move.template operator()<8>(0);
    move.template operator()<8>(size - 8);
  } else if (size >= 4) {
    move.template operator()<4>(0);
    move.template operator()<4>(size - 4);
  } else {
    for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
  }
}

#if defined(RIVLET_VECTOR_BYTES)
namespace detail {

// The places of the sixteen from `at` where `kSeparator` stands or a word of `kWords` begins,
// each word's bytes compared as constants; reads the longest word's length - 1 bytes more.
template <char kSeparator, const auto& kWords, std::size_t... W>
inline unsigned separatorOrWordAt(const char* at, std::index_sequence<W...>) {
  auto load = [&](std::size_t j) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + j));
  };
  auto begins = [&]<std::size_t kWord, std::size_t... J>(std::index_sequence<J...>) {
    __m128i all = _mm_set1_epi8(-1);
    ((all = _mm_and_si128(all, _mm_cmpeq_epi8(load(J), _mm_set1_epi8(kWords[kWord][J])))), ...);
    return all;
  };
  __m128i hits = _mm_cmpeq_epi8(load(0), _mm_set1_epi8(kSeparator));
  ((hits = _mm_or_si128(
        hits, begins.template operator()<W>(std::make_index_sequence<kWords[W].size()>()))),
   ...);
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}

}  // namespace detail
#endif

/// The index of the first place in the `size` bytes at `data` where the byte `kSeparator`
/// stands or one of `kWords` (of 1 to 16 bytes, none zero) begins, or `size` when there is none.
/// Where the build has SSE2, sixteen places at a time, each compared with the separator and with
/// every word whole, the last of them in sixteen that end where the data ends, and data too
/// short for that copied in front of zeros; one place at a time in a build without it. It reads
/// only the `size` bytes.
///
/// The piece cutter finds the end of every piece of a line with keywords with it: sixteen places
/// at a time take 7 % off the time of converting a listing (the 1,000,000-line benchmark).
template <char kSeparator, const auto& kWords>
inline std::size_t findSeparatorOrWord(const char* data, std::size_t size) {
  std::size_t i = 0;
#if defined(RIVLET_VECTOR_BYTES)
  constexpr std::size_t kLongest = [] {
    std::size_t longest = 1;
    for (const std::string_view word : kWords) longest = std::max(longest, word.size());
    return longest;
  }();
  static_assert(kLongest <= 16, "a word of more than sixteen bytes: copy more for short data");
  auto hitsIn = [](const char* at) {
    return detail::separatorOrWordAt<kSeparator, kWords>(at,
                                                         std::make_index_sequence<kWords.size()>());
  };
  if (size < 16 + kLongest - 1) {
    // Too short for the overlapping step: its bytes in front of zeros, which are no separator
    // and in no word, and one step over them.
    if (size == 0) return 0;
    char padded[16 + 16] = {};
    copyShort(padded, data, size);
    const unsigned mask = hitsIn(padded) & ((1u << std::min<std::size_t>(size, 16)) - 1);
    if (mask != 0) return static_cast<std::size_t>(std::countr_zero(mask));
    // Past sixteen places: a word that begins there runs past the data.
    for (i = 16; i < size; ++i) {
      if (padded[i] == kSeparator) return i;
    }
    return size;
  }
  const std::size_t last = size - (16 + kLongest - 1);
  for (; i < last; i += 16) {
    const unsigned mask = hitsIn(data + i);
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
  }
  // The last sixteen, overlapping those looked at; a word that would run past the data is cut
  // off there, and found, if at all, one place at a time below.
  const unsigned mask = hitsIn(data + last) & (~0u << (i - last));
  if (mask != 0) return last + static_cast<std::size_t>(std::countr_zero(mask));
  i = last + 16;
#endif
  for (; i < size; ++i) {
    if (data[i] == kSeparator) return i;
    for (const std::string_view word : kWords) {
      if (std::string_view(data + i, size - i).starts_with(word)) return i;
    }
  }
  return size;
}

}  // namespace rivlet::scan
