#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "scan/vector_path.h"

namespace rivlet::scan {

/// Where a keyword stands in a text.
struct KeywordPlace {
  std::size_t position;  // 0-based
  std::size_t keyword;   // index in the scanner's keyword list
  friend bool operator==(const KeywordPlace&, const KeywordPlace&) = default;
};

/// Finds every place where one of its keywords stands in the upper-case copy of a text
/// (overlapping ones too), in one pass over the text itself, whatever its case. The answer is
/// that of `referencePlaces` (tests/support/reference_places.h); only the speed differs.
///
/// How: each keyword is known by a pair of its bytes, its mark. A filter passes over the
/// places where no keyword's mark stands, and each place left is compared with the keywords
/// whose mark begins with its byte. Every table behind it is derived from the keyword list when
/// the scanner is built (at compile time for a constant list), so a keyword is added by adding
/// it to the list.
class KeywordScanner {
 public:
  /// Keyword ids are kept in a byte.
  static constexpr std::size_t kMostKeywords = 255;
  /// A place is compared with a keyword in one load of eight bytes, and a keyword longer than
  /// eight in a second one.
  static constexpr std::size_t kLongest = 16;

  /// Why `keywords` cannot be scanned for, or empty when they can.
  static constexpr std::string_view refusal(std::span<const std::string_view> keywords) {
    if (keywords.size() > kMostKeywords) return "more keywords than kMostKeywords";
    for (const std::string_view keyword : keywords) {
      if (keyword.empty() || keyword.size() > kLongest)
        return "a keyword of 0 or more than 16 bytes";
      for (const char c : keyword) {
        if (c >= 'a' && c <= 'z') {
          return "a keyword with a small letter, which never matches an upper-case copy";
        }
        if (c == '\0') return "a keyword with a zero byte";
      }
    }
    return {};
  }

  /// Throws std::invalid_argument (at compile time: fails to compile) when `refusal` is not
  /// empty.
  constexpr explicit KeywordScanner(std::span<const std::string_view> keywords);

  /// The places of `text`, into `places` (whose storage is reused): in order of position, and
  /// at one position in the order of the keyword list.
  void findPlaces(std::string_view text, std::vector<KeywordPlace>& places,
                  ScanPath path = bestPath()) const;

  std::size_t size() const { return count_; }

 private:
  // 256 bits, one per byte value.
  struct ByteSet {
    std::array<std::uint64_t, 4> bits{};
    constexpr void add(unsigned b) { bits[b >> 6] |= std::uint64_t{1} << (b & 63); }
    constexpr bool has(unsigned b) const { return ((bits[b >> 6] >> (b & 63)) & 1) != 0; }
    constexpr void addAll(const ByteSet& other) {
      for (std::size_t i = 0; i < 4; ++i) bits[i] |= other.bits[i];
    }
    friend constexpr bool operator==(const ByteSet&, const ByteSet&) = default;
  };
  // Buckets of the vector filter: one bit each in a byte.
  static constexpr std::size_t kBuckets = 8;

  static constexpr bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }
  // The text bytes that match a keyword byte: a capital and its small letter, or the byte.
  static constexpr std::array<unsigned, 2> variants(char c) {
    const auto b = static_cast<unsigned char>(c);
    return {b, isCapital(c) ? b | 0x20u : b};
  }
  // A keyword's mark is the first pair of its bytes that holds a byte other than a letter or a
  // blank, which are most of a BASIC listing (PRINT@ is marked by T@, not by the PR of every
  // PRINT), or its first two bytes when it has none; a one-byte keyword is marked by its byte
  // and whatever follows.
  static constexpr std::size_t markOf(std::string_view keyword) {
    auto common = [](char c) { return c == ' ' || isCapital(c); };
    for (std::size_t j = 0; j + 1 < keyword.size(); ++j) {
      if (!common(keyword[j]) || !common(keyword[j + 1])) return j;
    }
    return 0;
  }
  // How many bytes the filter lets through for a set: the four-bit halves are looked up apart,
  // so it passes every byte whose low half and high half each occur in the set.
  static constexpr unsigned passedCount(const ByteSet& set) {
    // Sixteen bytes at a time, those of one high half: bit j of a stretch is the low half j.
    // (A byte at a time takes the compiler past its limit of steps for the rules' keywords.)
    unsigned lows = 0;
    unsigned highs = 0;
    for (unsigned high = 0; high < 16; ++high) {
      const auto stretch = static_cast<unsigned>((set.bits[high / 4] >> (16 * (high % 4))) & 0xFFFF);
      lows |= stretch;
      if (stretch != 0) highs |= 1u << high;
    }
    return static_cast<unsigned>(std::popcount(lows) * std::popcount(highs));
  }

  template <typename Filter, typename Found>
  void scanWith(std::string_view text, const Filter& filter, Found& found) const;
  template <typename Found>
  void scanBy(std::string_view text, ScanPath path, Found& found) const;
  template <typename Found>
  void scanVector(std::string_view text, Found& found) const;
  // Hands the keywords whose mark stands at `at` in `bytes` to `found`, as places `base` plus
  // their start; `before` bytes in front of `bytes` and sixteen bytes from a keyword's start
  // may be read.
  template <typename Found>
  void placesAt(const char* bytes, std::size_t at, std::size_t before, std::size_t base,
                Found& found) const;
  // Bit j set when the two bytes at `at` + j may be a keyword's mark; reads 17 bytes.
  unsigned plainMask(const char* at) const;
  friend struct PlainFilter;

  std::size_t count_ = 0;

  // Per keyword: its first eight bytes with the case bit of each letter set, as one
  // little-endian word; the case bits to set in the text's bytes before comparing; the mask of
  // its bytes; the same for its bytes from the ninth on (a mask of 0 when it has none); where
  // its mark stands in it.
  std::array<std::uint64_t, kMostKeywords> folded_{};
  std::array<std::uint64_t, kMostKeywords> caseBits_{};
  std::array<std::uint64_t, kMostKeywords> mask_{};
  std::array<std::uint64_t, kMostKeywords> foldedRest_{};
  std::array<std::uint64_t, kMostKeywords> caseBitsRest_{};
  std::array<std::uint64_t, kMostKeywords> maskRest_{};
  std::array<std::uint8_t, kMostKeywords> markAt_{};
  // The keyword ids by a byte that may begin their mark, in list order within one byte: those
  // of byte b stand from byMark_[b] to byMark_[b + 1].
  std::array<std::uint8_t, 2 * kMostKeywords> order_{};
  std::array<std::uint16_t, 257> byMark_{};
  // The plain filter: bit (first << 8 | second) set where the two bytes may be a mark.
  std::array<std::uint64_t, 65536 / 64> pairs_{};
  // The vector filter: for each four-bit half of a mark's first and second byte, the buckets
  // it occurs in; a place passes when the four lookups share a bucket.
  std::array<std::uint8_t, 16> firstLow_{};
  std::array<std::uint8_t, 16> firstHigh_{};
  std::array<std::uint8_t, 16> secondLow_{};
  std::array<std::uint8_t, 16> secondHigh_{};
};

constexpr KeywordScanner::KeywordScanner(std::span<const std::string_view> keywords) {
  if (!refusal(keywords).empty()) throw std::invalid_argument("keywords the scanner refuses");
  count_ = keywords.size();

  std::array<ByteSet, 256> seconds{};
  std::array<bool, 256> marks{};
  for (std::size_t k = 0; k < count_; ++k) {
    const std::string_view keyword = keywords[k];
    // The bytes from `from` on, at most eight, as the words a place is compared with.
    auto words = [&](std::size_t from, std::uint64_t& folded, std::uint64_t& caseBits,
                     std::uint64_t& mask) {
      const std::size_t size = keyword.size() > from ? std::min<std::size_t>(keyword.size() - from, 8) : 0;
      folded = 0;
      caseBits = 0;
      for (std::size_t j = from + size; j-- > from;) {
        const unsigned bit = isCapital(keyword[j]) ? 0x20u : 0u;
        folded = folded << 8 | (static_cast<unsigned char>(keyword[j]) | bit);
        caseBits = caseBits << 8 | bit;
      }
      mask = size == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * size)) - 1;
    };
    words(0, folded_[k], caseBits_[k], mask_[k]);
    words(8, foldedRest_[k], caseBitsRest_[k], maskRest_[k]);
    const std::size_t at = markOf(keyword);
    markAt_[k] = static_cast<std::uint8_t>(at);

    const auto firsts = variants(keyword[at]);
    ByteSet second;
    if (keyword.size() == 1) {
      for (unsigned b = 0; b < 256; ++b) second.add(b);
    } else {
      for (const unsigned b : variants(keyword[at + 1])) second.add(b);
    }
    for (const unsigned first : firsts) {
      marks[first] = true;
      seconds[first].addAll(second);
      for (unsigned b = 0; b < 256; ++b) {
        if (second.has(b)) pairs_[(first << 8 | b) >> 6] |= std::uint64_t{1} << (b & 63);
      }
    }
  }

  // The ids by the first byte of their mark (both cases of a letter), a counting sort that
  // keeps list order.
  std::array<std::size_t, 256> perByte{};
  for (std::size_t k = 0; k < count_; ++k) {
    const auto firsts = variants(keywords[k][markAt_[k]]);
    ++perByte[firsts[0]];
    if (firsts[1] != firsts[0]) ++perByte[firsts[1]];
  }
  for (unsigned b = 0; b < 256; ++b) {
    byMark_[b + 1] = static_cast<std::uint16_t>(byMark_[b] + perByte[b]);
  }
  std::array<std::uint16_t, 256> next{};
  for (unsigned b = 0; b < 256; ++b) next[b] = byMark_[b];
  for (std::size_t k = 0; k < count_; ++k) {
    const auto firsts = variants(keywords[k][markAt_[k]]);
    order_[next[firsts[0]]++] = static_cast<std::uint8_t>(k);
    if (firsts[1] != firsts[0]) order_[next[firsts[1]]++] = static_cast<std::uint8_t>(k);
  }

  // Buckets for the vector filter: first bytes with the same second bytes share one; while
  // there are more than the bits of a byte, the two whose merging lets the fewest more pairs
  // through are merged. Merging only lets more places through, which the comparison then
  // turns down: the filter never misses a keyword, whatever the list.
  std::array<ByteSet, 256> firstOf{};
  std::array<ByteSet, 256> secondOf{};
  std::size_t groups = 0;
  for (unsigned b = 0; b < 256; ++b) {
    if (!marks[b]) continue;
    std::size_t g = 0;
    while (g < groups && !(secondOf[g] == seconds[b])) ++g;
    if (g == groups) secondOf[groups++] = seconds[b];
    firstOf[g].add(b);
  }
  auto cost = [](const ByteSet& first, const ByteSet& second) {
    return static_cast<long>(passedCount(first)) * static_cast<long>(passedCount(second));
  };
  while (groups > kBuckets) {
    std::size_t bestA = 0;
    std::size_t bestB = 1;
    long bestGrowth = -1;
    for (std::size_t a = 0; a < groups; ++a) {
      for (std::size_t b = a + 1; b < groups; ++b) {
        ByteSet first = firstOf[a];
        first.addAll(firstOf[b]);
        ByteSet second = secondOf[a];
        second.addAll(secondOf[b]);
        const long growth =
            cost(first, second) - cost(firstOf[a], secondOf[a]) - cost(firstOf[b], secondOf[b]);
        if (bestGrowth < 0 || growth < bestGrowth) {
          bestGrowth = growth;
          bestA = a;
          bestB = b;
        }
      }
    }
    firstOf[bestA].addAll(firstOf[bestB]);
    secondOf[bestA].addAll(secondOf[bestB]);
    firstOf[bestB] = firstOf[groups - 1];
    secondOf[bestB] = secondOf[groups - 1];
    --groups;
  }
  for (std::size_t g = 0; g < groups; ++g) {
    const auto bit = static_cast<std::uint8_t>(1u << g);
    for (unsigned b = 0; b < 256; ++b) {
      if (firstOf[g].has(b)) {
        firstLow_[b & 15] |= bit;
        firstHigh_[b >> 4] |= bit;
      }
      if (secondOf[g].has(b)) {
        secondLow_[b & 15] |= bit;
        secondHigh_[b >> 4] |= bit;
      }
    }
  }
}

}  // namespace rivlet::scan
