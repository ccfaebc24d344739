#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rivlet::byte_scan {

// Sixteen bytes at a time where the machine has SSE2, eight otherwise: the listing's bytes pass
// through these on every line, so they are the converter's inner loops.

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ull;

/// Eight bytes with the first in the lowest place, whatever the machine's byte order.
inline std::uint64_t load(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

/// High bit set in each byte of `word` that equals `byte`; exact, with no false positives.
inline std::uint64_t bytesEqual(std::uint64_t word, unsigned char byte) {
  const std::uint64_t x = word ^ (kOnes * byte);
  return ~(((x & ~kHighs) + ~kHighs) | x) & kHighs;
}

/// The index of the first of the bytes `a`, `b` and `c` in the `size` bytes at `data`, or
/// `size` when none of them is there.
inline std::size_t findFirstOf(const char* data, std::size_t size, char a, char b, char c) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a);
  const __m128i vb = _mm_set1_epi8(b);
  const __m128i vc = _mm_set1_epi8(c);
  auto hitsAt = [&](std::size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)),
                                      _mm_cmpeq_epi8(v, vc));
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
  };
  // Sixty-four bytes a step: one branch for most lines.
  for (; i + 64 <= size; i += 64) {
    const std::uint64_t mask = hitsAt(i) | hitsAt(i + 16) << 16 |
                               static_cast<std::uint64_t>(hitsAt(i + 32) | hitsAt(i + 48) << 16)
                                   << 32;
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctzll(mask));
  }
  for (; i + 32 <= size; i += 32) {
    const unsigned mask = hitsAt(i) | hitsAt(i + 16) << 16;
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
  for (; i + 16 <= size; i += 16) {
    const unsigned mask = hitsAt(i);
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
  if (size >= 16 && i < size) {
    // The last sixteen bytes, overlapping what was looked at already.
    const std::size_t at = size - 16;
    const unsigned mask = hitsAt(at) & (~0u << (i - at));
    return mask != 0 ? at + static_cast<std::size_t>(__builtin_ctz(mask)) : size;
  }
#endif
  for (; i + 8 <= size; i += 8) {
    const std::uint64_t word = load(data + i);
    const std::uint64_t hits = bytesEqual(word, static_cast<unsigned char>(a)) |
                               bytesEqual(word, static_cast<unsigned char>(b)) |
                               bytesEqual(word, static_cast<unsigned char>(c));
    if (hits != 0) return i + static_cast<std::size_t>(__builtin_ctzll(hits)) / 8;
  }
  for (; i < size; ++i) {
    const char x = data[i];
    if (x == a || x == b || x == c) return i;
  }
  return size;
}

/// The index of the first CR, LF or 0x1A in the `size` bytes at `data`, or `size`.
inline std::size_t findLineEnd(const char* data, std::size_t size) {
  return findFirstOf(data, size, 13, 10, 26);
}

/// The bits of the first `count` of sixteen places (all sixteen for a larger count): the
/// places of a sixteen-byte step that still lie in a text.
inline unsigned firstOfSixteen(std::size_t count) {
  return static_cast<unsigned>((std::uint64_t{1} << std::min<std::size_t>(count, 16)) - 1);
}

/// Bytes a `copyReadingOn` may read past its source and write past its destination, beyond
/// `size`, at most: they must be there (their values do not matter).
inline constexpr std::size_t kCopyReadsAfter = 64;

/// Copies `size` bytes in whole stretches, reading and writing up to `kCopyReadsAfter` bytes
/// past them: the few fixed-size moves a line takes never mispredict on its length as a general
/// copy's choice of method does.
inline void copyReadingOn(char* to, const char* from, std::size_t size) {
  std::memcpy(to, from, 64);
  for (std::size_t i = 64; i < size; i += 32) std::memcpy(to + i, from + i, 32);
}

/// True when `text` holds a CR or an LF.
inline bool holdsLineEnd(std::string_view text) {
  return findFirstOf(text.data(), text.size(), 13, 10, 10) != text.size();
}

/// The index of the first place in the `size` bytes at `data` where `pattern` stands in the
/// upper-case copy of those bytes, or `size` when it stands nowhere. The pattern holds no small
/// letter; the copy is never made: a byte matches a capital exactly when it equals the capital
/// with the case bit (0x20) set in both, and any other byte must be equal as it is.
inline std::size_t findInUpperCase(const char* data, std::size_t size, std::string_view pattern) {
  const std::size_t length = pattern.size();
  if (length == 0) return 0;
  if (length > size) return size;
  auto caseBitOf = [](char c) -> unsigned char { return c >= 'A' && c <= 'Z' ? 0x20 : 0; };
  auto matchesFrom = [&](std::size_t at, std::size_t from) {
    for (std::size_t j = from; j < length; ++j) {
      const unsigned char bit = caseBitOf(pattern[j]);
      if ((static_cast<unsigned char>(data[at + j]) | bit) !=
          (static_cast<unsigned char>(pattern[j]) | bit)) {
        return false;
      }
    }
    return true;
  };
  const std::size_t lastStart = size - length;
  std::size_t i = 0;
#if defined(__SSE2__)
  if (length >= 2) {
    const unsigned char bit0 = caseBitOf(pattern[0]);
    const unsigned char bit1 = caseBitOf(pattern[1]);
    const __m128i fold0 = _mm_set1_epi8(static_cast<char>(bit0));
    const __m128i fold1 = _mm_set1_epi8(static_cast<char>(bit1));
    const __m128i want0 = _mm_set1_epi8(static_cast<char>(pattern[0] | bit0));
    const __m128i want1 = _mm_set1_epi8(static_cast<char>(pattern[1] | bit1));
    // Sixteen starting places at a time while their first two bytes lie in the data.
    for (; i + 17 <= size && i <= lastStart; i += 16) {
      const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1));
      auto mask = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(v0, fold0), want0),
                                          _mm_cmpeq_epi8(_mm_or_si128(v1, fold1), want1))));
      while (mask != 0) {
        const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
        mask &= mask - 1;
        if (at > lastStart) return size;
        if (matchesFrom(at, 2)) return at;
      }
    }
  }
#endif
  for (; i <= lastStart; ++i) {
    if (matchesFrom(i, 0)) return i;
  }
  return size;
}

/// `word` with each byte from "a" to "z" made a capital; every other byte unchanged.
inline std::uint64_t upperWord(std::uint64_t word) {
  const std::uint64_t low7 = word & ~kHighs;
  const std::uint64_t atLeastA = low7 + kOnes * (0x80 - 'a');
  const std::uint64_t aboveZ = low7 + kOnes * (0x80 - 'z' - 1);
  const std::uint64_t lower = atLeastA & ~aboveZ & ~word & kHighs;
  return word ^ (lower >> 2);
}

/// Writes the upper-case copy of the `size` bytes at `from` to `to` (which may be `from`).
inline void upperBytes(const char* from, char* to, std::size_t size) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Signed compares: the bytes from "a" to "z" are the ones above "a" - 1 and below "z" + 1;
  // bytes of 128 and above are negative and never among them.
  const __m128i belowA = _mm_set1_epi8('a' - 1);
  const __m128i aboveZ = _mm_set1_epi8('z' + 1);
  const __m128i caseBit = _mm_set1_epi8(0x20);
  auto upperAt = [&](std::size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
    const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(v, belowA), _mm_cmplt_epi8(v, aboveZ));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at),
                     _mm_xor_si128(v, _mm_and_si128(lower, caseBit)));
  };
  for (; i + 16 <= size; i += 16) upperAt(i);
  if (size >= 16 && i < size) {
    // The last sixteen bytes again: upper case of upper case changes nothing.
    upperAt(size - 16);
    return;
  }
#endif
  for (; i + 8 <= size; i += 8) {
    const std::uint64_t word = upperWord(load(from + i));
    std::memcpy(to + i, &word, sizeof word);
  }
  for (; i < size; ++i) {
    const auto c = static_cast<unsigned char>(from[i]);
    to[i] = static_cast<char>(c - ((static_cast<unsigned>(c - 'a') < 26u) ? 32 : 0));
  }
}

}  // namespace rivlet::byte_scan
