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
// The text is read in either case: a byte with the case bit (0x20) set equals the small letter
// of a keyword letter exactly when the byte is that letter, small or capital, which is what
// comparing an upper-case copy would find.

constexpr std::size_t kShortest = 4;
constexpr std::size_t kLongest = 8;
constexpr std::size_t kMaxPerFirstByte = 4;
constexpr unsigned char kCaseBit = 0x20;

constexpr bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }

struct ScanTables {
  std::array<std::uint64_t, 65536 / 64> beginsPair{};
  // The first four bytes of each keyword with its letters small, and the case bits to set in
  // the text's four bytes before comparing, both as a load of four bytes reads them.
  std::array<std::uint32_t, kKeywordTexts.size()> prefix{};
  std::array<std::uint32_t, kKeywordTexts.size()> prefixCase{};
  // The whole keyword with its letters small, and the case bit of each byte.
  std::array<std::array<unsigned char, kLongest>, kKeywordTexts.size()> small{};
  std::array<std::array<unsigned char, kLongest>, kKeywordTexts.size()> caseBits{};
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
    if (text.size() < kShortest || text.size() > kLongest) {
      throw "a keyword length the scan does not allow for";
    }
    if (!isLetter(text[0]) || !isLetter(text[1])) throw "a keyword not led by two letters";
    for (std::size_t j = 0; j < text.size(); ++j) {
      const unsigned char bit = isLetter(text[j]) ? kCaseBit : 0;
      tables.caseBits[k][j] = bit;
      tables.small[k][j] = static_cast<unsigned char>(text[j]) | bit;
    }
    // Pairs are looked up with the case bits set; either case of the text then finds them.
    const unsigned char first = tables.small[k][0];
    const unsigned pair = pairOf(first, tables.small[k][1]);
    tables.beginsPair[pair >> 6] |= std::uint64_t{1} << (pair & 63);
    auto& count = tables.countByFirstByte[first];
    if (count == kMaxPerFirstByte) throw "too many keywords share a first byte";
    tables.byFirstByte[first][count++] = static_cast<std::uint8_t>(k);
    std::uint32_t prefix = 0;
    std::uint32_t prefixCase = 0;
    for (std::size_t j = kShortest; j-- > 0;) {
      prefix = prefix << 8 | tables.small[k][j];
      prefixCase = prefixCase << 8 | tables.caseBits[k][j];
    }
    tables.prefix[k] = prefix;  // little-endian byte order
    tables.prefixCase[k] = prefixCase;
  }
  return tables;
}

constexpr ScanTables kTables = makeScanTables();

bool beginsPair(const unsigned char* at) {
  const unsigned pair = pairOf(at[0] | kCaseBit, at[1] | kCaseBit);
  return ((kTables.beginsPair[pair >> 6] >> (pair & 63)) & 1) != 0;
}

// Hands every keyword that begins at `at`, with `room` (at least four) bytes from there on, to
// `onMatch`.
template <typename OnMatch>
[[gnu::always_inline]] inline void checkAt(const unsigned char* at, std::size_t room,
                                           OnMatch& onMatch) {
  std::uint32_t four;
  std::memcpy(&four, at, sizeof four);
  if constexpr (std::endian::native == std::endian::big) four = __builtin_bswap32(four);
  const unsigned first = at[0] | kCaseBit;
  for (std::size_t c = 0; c < kTables.countByFirstByte[first]; ++c) {
    const std::size_t k = kTables.byFirstByte[first][c];
    if (kTables.prefix[k] != (four | kTables.prefixCase[k])) continue;
    const std::size_t size = kKeywordTexts[k].size();
    if (size > room) continue;
    std::size_t j = kShortest;
    while (j < size && (at[j] | kTables.caseBits[k][j]) == kTables.small[k][j]) ++j;
    if (j == size) onMatch(k);
  }
}

#if defined(__SSE2__)
// One bit for each of the 16 positions whose pair of bytes begins some keyword; `v0` and `v1`
// hold the bytes with their case bits set. The letters are those of the keyword table; the
// tests compare the result with a search for each keyword.
[[gnu::always_inline]] inline int pairMask(__m128i v0, __m128i v1) {
  auto eq = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
  const __m128i secondA = eq(v1, 'a');
  const __m128i secondI = eq(v1, 'i');
  const __m128i secondO = eq(v1, 'o');
  const __m128i secondE = eq(v1, 'e');
  __m128i hits =
      _mm_and_si128(eq(v0, 'm'), _mm_or_si128(_mm_or_si128(eq(v1, 'd'), secondI), secondA));
  hits = _mm_or_si128(
      hits, _mm_and_si128(eq(v0, 'c'), _mm_or_si128(_mm_or_si128(secondO, eq(v1, 'h')), secondA)));
  hits = _mm_or_si128(hits, _mm_and_si128(eq(v0, 'v'), secondA));
  hits = _mm_or_si128(hits, _mm_and_si128(eq(v0, 'k'), secondE));
  hits = _mm_or_si128(hits, _mm_and_si128(eq(v0, 'o'), eq(v1, 'n')));
  hits = _mm_or_si128(hits, _mm_and_si128(eq(v0, 'l'), _mm_or_si128(secondO, secondI)));
  hits = _mm_or_si128(hits, _mm_and_si128(eq(v0, 's'), secondA));
  hits = _mm_or_si128(
      hits, _mm_and_si128(eq(v0, 'p'), _mm_or_si128(_mm_or_si128(eq(v1, 'r'), secondO), secondE)));
  hits = _mm_or_si128(hits, _mm_and_si128(eq(v0, 'h'), secondI));
  return _mm_movemask_epi8(hits);
}
#endif

// Calls `onMatch(keyword, position)` for every occurrence, in order of position.
template <typename OnMatch>
[[gnu::always_inline]] inline void scan(std::string_view text, OnMatch onMatch) {
  const std::size_t size = text.size();
  if (size < kShortest) return;
  const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t lastStart = size - kShortest;
  std::size_t i = 0;
  auto checkPosition = [&](std::size_t at) {
    auto matchHere = [&](std::size_t k) { onMatch(k, at); };
    checkAt(bytes + at, size - at, matchHere);
  };
#if defined(__SSE2__)
  auto checkMask = [&](unsigned mask, std::size_t base) {
    while (mask != 0) {
      const std::size_t at = base + static_cast<std::size_t>(__builtin_ctz(mask));
      mask &= mask - 1;
      if (at <= lastStart) checkPosition(at);
    }
  };
  const __m128i caseBit = _mm_set1_epi8(static_cast<char>(kCaseBit));
  auto loadAt = [&](std::size_t at) {
    return _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at)), caseBit);
  };
  for (; i + 17 <= size; i += 16) {
    checkMask(static_cast<unsigned>(pairMask(loadAt(i), loadAt(i + 1))), i);
  }
  if (size >= 17 && i <= lastStart) {
    // The last seventeen bytes, overlapping what was looked at already.
    const std::size_t at = size - 17;
    checkMask(static_cast<unsigned>(pairMask(loadAt(at), loadAt(at + 1))) & (~0u << (i - at)),
              at);
    return;
  }
#endif
  for (; i <= lastStart; ++i) {
    if (beginsPair(bytes + i)) checkPosition(i);
  }
}

}  // namespace

KeywordSet scanKeywords(std::string_view text) {
  KeywordSet found;
  scan(text, [&](std::size_t k, std::size_t) { found.add(k); });
  return found;
}

KeywordSet scanKeywords(std::string_view text, KeywordSet listed, KeywordMatches& matches) {
  KeywordSet found;
  matches.clear();
  scan(text, [&](std::size_t k, std::size_t at) {
    found.add(k);
    if (listed.contains(k)) matches.add(k, at);
  });
  return found;
}

}  // namespace rivlet
