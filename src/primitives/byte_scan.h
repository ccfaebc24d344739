#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "scan/byte_search.h"

namespace rivlet::byte_scan {

// Eight bytes at a time in one machine word.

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

/// True when `text` holds a CR or an LF.
inline bool holdsLineEnd(std::string_view text) {
  return scan::findFirstOf(text.data(), text.size(), std::array<char, 2>{'\r', '\n'}) !=
         text.size();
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
  for (std::size_t at = 0; at + length <= size; ++at) {
    std::size_t j = 0;
    while (j < length) {
      const unsigned char bit = caseBitOf(pattern[j]);
      if ((static_cast<unsigned char>(data[at + j]) | bit) !=
          (static_cast<unsigned char>(pattern[j]) | bit)) {
        break;
      }
      ++j;
    }
    if (j == length) return at;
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
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word = upperWord(load(from + i));
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    std::memcpy(to + i, &word, sizeof word);
  }
  for (; i < size; ++i) {
    const auto c = static_cast<unsigned char>(from[i]);
    to[i] = static_cast<char>(c - ((static_cast<unsigned>(c - 'a') < 26u) ? 32 : 0));
  }
}

}  // namespace rivlet::byte_scan
