#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace rivlet::byte_scan {

// Eight bytes at a time: the listing's bytes pass through these on every line, so they are
// the converter's inner loops.

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ull;

inline std::uint64_t load(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

/// High bit set in each byte of `word` that equals `byte`; exact, with no false positives.
inline std::uint64_t bytesEqual(std::uint64_t word, unsigned char byte) {
  const std::uint64_t x = word ^ (kOnes * byte);
  return ~(((x & ~kHighs) + ~kHighs) | x) & kHighs;
}

/// The index of the first CR, LF or 0x1A in the `size` bytes at `data`, or `size`.
inline std::size_t findLineEnd(const char* data, std::size_t size) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    const std::uint64_t word = load(data + i);
    const std::uint64_t hits = bytesEqual(word, 13) | bytesEqual(word, 10) | bytesEqual(word, 26);
    if (hits != 0) return i + static_cast<std::size_t>(__builtin_ctzll(hits)) / 8;
  }
  for (; i < size; ++i) {
    const char c = data[i];
    if (c == 13 || c == 10 || c == 26) return i;
  }
  return size;
}

/// True when `text` holds a CR or an LF.
inline bool holdsLineEnd(std::string_view text) {
  const char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    const std::uint64_t word = load(data + i);
    if ((bytesEqual(word, 13) | bytesEqual(word, 10)) != 0) return true;
  }
  for (; i < size; ++i) {
    if (data[i] == 13 || data[i] == 10) return true;
  }
  return false;
}

/// `word` with each byte from "a" to "z" made a capital; every other byte unchanged.
inline std::uint64_t upperWord(std::uint64_t word) {
  const std::uint64_t low7 = word & ~kHighs;
  const std::uint64_t atLeastA = low7 + kOnes * (0x80 - 'a');
  const std::uint64_t aboveZ = low7 + kOnes * (0x80 - 'z' - 1);
  const std::uint64_t lower = atLeastA & ~aboveZ & ~word & kHighs;
  return word ^ (lower >> 2);
}

}  // namespace rivlet::byte_scan
