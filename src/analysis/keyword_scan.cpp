#include "analysis/keyword_scan.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rivlet {

namespace {

// Every keyword is found through the pair of bytes it begins with: a position whose pair
// begins no keyword is passed over, and the rare one whose pair does is checked in full.

constexpr std::size_t kShortest = 4;
constexpr std::size_t kMaxPerFirstByte = 4;

struct ScanTables {
  std::array<std::uint64_t, 65536 / 64> beginsPair{};
  // The first four bytes of each keyword, as a load of them from the text reads them.
  std::array<std::uint32_t, kKeywordTexts.size()> prefix{};
  std::array<std::array<std::uint8_t, kMaxPerFirstByte>, 256> byFirstByte{};
  std::array<std::uint8_t, 256> countByFirstByte{};
};

constexpr unsigned pairOf(unsigned char first, unsigned char second) {
  return static_cast<unsigned>(first) << 8 | second;
}

constexpr ScanTables makeScanTables() {
  ScanTables tables;
  for (std::size_t k = 0; k < kKeywordTexts.size(); ++k) {
    const std::string_view text = kKeywordTexts[k];
    if (text.size() < kShortest) throw "a keyword shorter than the scan assumes";
    const auto first = static_cast<unsigned char>(text[0]);
    const unsigned pair = pairOf(first, static_cast<unsigned char>(text[1]));
    tables.beginsPair[pair >> 6] |= std::uint64_t{1} << (pair & 63);
    auto& count = tables.countByFirstByte[first];
    if (count == kMaxPerFirstByte) throw "too many keywords share a first byte";
    tables.byFirstByte[first][count++] = static_cast<std::uint8_t>(k);
    std::uint32_t prefix = 0;
    for (std::size_t j = kShortest; j-- > 0;) {
      prefix = prefix << 8 | static_cast<unsigned char>(text[j]);
    }
    tables.prefix[k] = prefix;  // little-endian byte order
  }
  return tables;
}

constexpr ScanTables kTables = makeScanTables();

bool beginsPair(const unsigned char* at) {
  const unsigned pair = pairOf(at[0], at[1]);
  return ((kTables.beginsPair[pair >> 6] >> (pair & 63)) & 1) != 0;
}

// Adds every keyword that begins at `at`, with `room` (at least four) bytes from there on.
[[gnu::always_inline]] inline void checkAt(const unsigned char* at, std::size_t room, KeywordSet& found) {
  std::uint32_t four;
  std::memcpy(&four, at, sizeof four);
  if constexpr (std::endian::native == std::endian::big) four = __builtin_bswap32(four);
  const unsigned first = at[0];
  for (std::size_t c = 0; c < kTables.countByFirstByte[first]; ++c) {
    const std::size_t k = kTables.byFirstByte[first][c];
    if (kTables.prefix[k] != four) continue;
    const std::string_view text = kKeywordTexts[k];
    if (text.size() > room) continue;
    std::size_t j = kShortest;
    while (j < text.size() && at[j] == static_cast<unsigned char>(text[j])) ++j;
    if (j == text.size()) found.add(k);
  }
}

#if defined(__SSE2__)
// One bit for each of the 16 positions whose pair of bytes begins some keyword. The letters
// are those of the keyword table; the tests compare the result with a search for each keyword.
[[gnu::always_inline]] inline int pairMask(__m128i v0, __m128i v1) {
  auto eq = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
  const __m128i secondA = eq(v1, 'A');
  const __m128i secondI = eq(v1, 'I');
  const __m128i secondO = eq(v1, 'O');
  const __m128i secondE = eq(v1, 'E');
  __m128i hits =
      _mm_and_si128(eq(v0, 'M'), _mm_or_si128(_mm_or_si128(eq(v1, 'D'), secondI), secondA));
  hits = _mm_or_si128(
      hits, _mm_and_si128(eq(v0, 'C'), _mm_or_si128(_mm_or_si128(secondO, eq(v1, 'H')), secondA)));
  hits = _mm_or_si128(hits, _mm_and_si128(eq(v0, 'V'), secondA));
  hits = _mm_or_si128(hits, _mm_and_si128(eq(v0, 'K'), secondE));
  hits = _mm_or_si128(hits, _mm_and_si128(eq(v0, 'O'), eq(v1, 'N')));
  hits = _mm_or_si128(hits, _mm_and_si128(eq(v0, 'L'), _mm_or_si128(secondO, secondI)));
  hits = _mm_or_si128(hits, _mm_and_si128(eq(v0, 'S'), secondA));
  hits = _mm_or_si128(
      hits, _mm_and_si128(eq(v0, 'P'), _mm_or_si128(_mm_or_si128(eq(v1, 'R'), secondO), secondE)));
  hits = _mm_or_si128(hits, _mm_and_si128(eq(v0, 'H'), secondI));
  return _mm_movemask_epi8(hits);
}
#endif

}  // namespace

KeywordSet scanKeywords(std::string_view upper) {
  KeywordSet found;
  const std::size_t size = upper.size();
  if (size < kShortest) return found;
  const auto* const bytes = reinterpret_cast<const unsigned char*>(upper.data());
  const std::size_t lastStart = size - kShortest;
  std::size_t i = 0;
#if defined(__SSE2__)
  auto checkMask = [&](unsigned mask, std::size_t base) {
    while (mask != 0) {
      const std::size_t at = base + static_cast<std::size_t>(__builtin_ctz(mask));
      mask &= mask - 1;
      if (at <= lastStart) checkAt(bytes + at, size - at, found);
    }
  };
  for (; i + 17 <= size; i += 16) {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 1));
    checkMask(static_cast<unsigned>(pairMask(v0, v1)), i);
  }
  if (size >= 17 && i <= lastStart) {
    // The last seventeen bytes, overlapping what was looked at already.
    const std::size_t at = size - 17;
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + 1));
    checkMask(static_cast<unsigned>(pairMask(v0, v1)) & (~0u << (i - at)), at);
    return found;
  }
#endif
  for (; i <= lastStart; ++i) {
    if (beginsPair(bytes + i)) checkAt(bytes + i, size - i, found);
  }
  return found;
}

}  // namespace rivlet
