#include "analysis/keyword_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define RIVLET_NIBBLE_FILTER 1
#endif

namespace rivlet {

namespace {

// Every keyword is found through the pair of bytes it begins with: a position whose pair
// begins no keyword is passed over, and the rare one whose pair does is checked in full.
// The text is read in either case: a byte with the case bit (0x20) set equals the small letter
// of a keyword letter exactly when the byte is that letter, small or capital, which is what
// comparing an upper-case copy would find.

constexpr std::size_t kShortest = KeywordPlaces::kShortestKeyword;
constexpr std::size_t kLongest = 8;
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
  // The same as a load of eight bytes reads them, with a mask of the keyword's bytes, and the
  // keyword's length; one more entry, `kNone`, that no text matches.
  static constexpr std::size_t kNone = kKeywordTexts.size();
  std::array<std::uint64_t, kNone + 1> smallEight{};
  std::array<std::uint64_t, kNone + 1> caseEight{};
  std::array<std::uint64_t, kNone + 1> maskEight{};
  std::array<std::size_t, kNone + 1> length{};
  // The keywords by their first four bytes with every case bit set, in a table without
  // collisions: a place whose four bytes are no keyword's is passed over after one lookup.
  struct Slot {
    std::uint32_t key = 0;  // never 0 for a keyword: its case bits are set
    std::uint8_t count = 0;
    std::array<std::uint8_t, 2> keywords{};  // kNone past `count`
  };
  static constexpr unsigned kSlotBits = 6;
  std::uint32_t multiplier = 0;
  std::array<Slot, 1u << kSlotBits> slots{};
  // Up to eight groups of first letters that share their second letters. A byte's groups as a
  // first (second) byte are the AND of the entries for its low and its high four bits; a pair
  // may begin a keyword only when the two share a group. The products of four-bit halves may
  // take in a few more bytes than the letters, never fewer.
  std::array<unsigned char, 16> firstLow{};
  std::array<unsigned char, 16> firstHigh{};
  std::array<unsigned char, 16> secondLow{};
  std::array<unsigned char, 16> secondHigh{};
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
    std::uint32_t prefix = 0;
    std::uint32_t prefixCase = 0;
    for (std::size_t j = kShortest; j-- > 0;) {
      prefix = prefix << 8 | tables.small[k][j];
      prefixCase = prefixCase << 8 | tables.caseBits[k][j];
    }
    tables.prefix[k] = prefix;  // little-endian byte order
    tables.prefixCase[k] = prefixCase;
    for (std::size_t j = text.size(); j-- > 0;) {
      tables.smallEight[k] = tables.smallEight[k] << 8 | tables.small[k][j];
      tables.caseEight[k] = tables.caseEight[k] << 8 | tables.caseBits[k][j];
      tables.maskEight[k] = tables.maskEight[k] << 8 | 0xFF;
    }
    tables.length[k] = text.size();
  }
  tables.smallEight[ScanTables::kNone] = 1;  // under a mask of no bytes, never equal
  tables.length[ScanTables::kNone] = kLongest + 1;
  constexpr std::uint32_t kAllCaseBits = 0x20202020u;
  for (std::uint32_t m = 0x9E3779B1u;; m += 2) {
    std::array<ScanTables::Slot, 1u << ScanTables::kSlotBits> slots{};
    for (ScanTables::Slot& slot : slots) {
      slot.keywords = {static_cast<std::uint8_t>(ScanTables::kNone),
                       static_cast<std::uint8_t>(ScanTables::kNone)};
    }
    bool collides = false;
    for (std::size_t k = 0; k < kKeywordTexts.size() && !collides; ++k) {
      const std::uint32_t key = tables.prefix[k] | kAllCaseBits;
      ScanTables::Slot& slot = slots[(key * m) >> (32 - ScanTables::kSlotBits)];
      if (slot.count != 0 && slot.key != key) {
        collides = true;  // another multiplier is tried
        continue;
      }
      if (slot.count == slot.keywords.size()) throw "too many keywords share four bytes";
      slot.key = key;
      slot.keywords[slot.count++] = static_cast<std::uint8_t>(k);
    }
    if (collides) continue;
    tables.multiplier = m;
    tables.slots = slots;
    break;
  }
  // The second letters of each first letter, as a set of 32 bits (small letters only).
  std::array<std::uint32_t, 256> seconds{};
  for (std::size_t k = 0; k < kKeywordTexts.size(); ++k) {
    seconds[tables.small[k][0]] |= std::uint32_t{1} << (tables.small[k][1] - 'a');
  }
  std::array<std::uint32_t, 8> groupSeconds{};
  std::size_t groups = 0;
  for (unsigned first = 0; first < 256; ++first) {
    if (seconds[first] == 0) continue;
    std::size_t g = 0;
    while (g < groups && groupSeconds[g] != seconds[first]) ++g;
    if (g == groups) {
      if (groups == groupSeconds.size()) throw "more than eight groups of first letters";
      groupSeconds[groups++] = seconds[first];
    }
    const auto bit = static_cast<unsigned char>(1u << g);
    tables.firstLow[first & 15] |= bit;
    tables.firstHigh[first >> 4] |= bit;
    for (unsigned second = 0; second < 26; ++second) {
      if (((seconds[first] >> second) & 1) == 0) continue;
      tables.secondLow[('a' + second) & 15] |= bit;
      tables.secondHigh[('a' + second) >> 4] |= bit;
    }
  }
  return tables;
}

constexpr ScanTables kTables = makeScanTables();

bool beginsPair(const unsigned char* at) {
  const unsigned pair = pairOf(at[0] | kCaseBit, at[1] | kCaseBit);
  return ((kTables.beginsPair[pair >> 6] >> (pair & 63)) & 1) != 0;
}

// Hands every keyword that begins at `at`, with `room` (at least four) bytes from there on, to
// `onMatch`; `readable` (at least `room`) bytes from `at` may be read.
template <typename OnMatch>
[[gnu::always_inline]] inline void checkAt(const unsigned char* at, std::size_t room,
                                           std::size_t readable, OnMatch& onMatch) {
  std::uint32_t four;
  std::memcpy(&four, at, sizeof four);
  if constexpr (std::endian::native == std::endian::big) four = __builtin_bswap32(four);
  const std::uint32_t key = four | 0x20202020u;
  const ScanTables::Slot& slot =
      kTables.slots[(key * kTables.multiplier) >> (32 - ScanTables::kSlotBits)];
  if (readable >= kLongest) {
    // Both keywords of the slot compared whole in one step each, the bytes past them masked
    // off: a place whose four bytes are no keyword's matches neither, so no test of the key
    // comes first.
    std::uint64_t eight;
    std::memcpy(&eight, at, sizeof eight);
    if constexpr (std::endian::native == std::endian::big) eight = __builtin_bswap64(eight);
    // Both conditions at once, without a branch between them.
    auto matches = [&](std::size_t k) {
      return static_cast<unsigned>(((eight | kTables.caseEight[k]) & kTables.maskEight[k]) ==
                                   kTables.smallEight[k]) &
             static_cast<unsigned>(kTables.length[k] <= room);
    };
    const std::size_t k0 = slot.keywords[0];
    const std::size_t k1 = slot.keywords[1];
    const unsigned first = matches(k0);
    const unsigned second = matches(k1);
    if ((first | second) != 0) {
      if (first != 0) onMatch(k0);
      if (second != 0) onMatch(k1);
    }
    return;
  }
  if (slot.key != key) return;
  for (std::size_t c = 0; c < slot.count; ++c) {
    const std::size_t k = slot.keywords[c];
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
[[gnu::always_inline]] inline unsigned pairMaskSse2(__m128i v0, __m128i v1) {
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
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}

struct Sse2Pairs {
  static constexpr std::size_t kWidth = 16;
  [[gnu::always_inline]] static unsigned mask(const unsigned char* at) {
    const __m128i caseBit = _mm_set1_epi8(static_cast<char>(kCaseBit));
    const __m128i v0 = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), caseBit);
    const __m128i v1 =
        _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1)), caseBit);
    return pairMaskSse2(v0, v1);
  }
};
#endif

// Hands every keyword at `at` to `onMatch(keyword, position)`; `readEnd` (at least `size`)
// bytes from `bytes` may be read.
template <typename OnMatch>
[[gnu::always_inline]] inline void checkPosition(const unsigned char* bytes, std::size_t size,
                                                 std::size_t readEnd, std::size_t at,
                                                 OnMatch& onMatch) {
  struct Here {
    OnMatch& onMatch;
    std::size_t at;
    void operator()(std::size_t k) const { onMatch(k, at); }
  } here{onMatch, at};
  checkAt(bytes + at, size - at, readEnd - at, here);
}

// Positions one at a time, from `i` on; for short texts and machines without vectors.
template <typename OnMatch>
[[gnu::always_inline]] inline void scanBytes(const unsigned char* bytes, std::size_t size,
                                             std::size_t i, OnMatch& onMatch) {
  if (size < kShortest) return;
  for (; i <= size - kShortest; ++i) {
    if (beginsPair(bytes + i)) checkPosition(bytes, size, size, i, onMatch);
  }
}

// `Pairs::mask` gives one bit for each of the `kWidth` positions from `at` whose pair may begin
// a keyword (more are allowed, none fewer); it reads `kWidth` + 1 bytes.
// Meant to be flattened into its caller, whose target options the pair mask may need.
template <typename Pairs, typename OnMatch>
void scanVectors(const unsigned char* bytes, std::size_t size, OnMatch& onMatch) {
  constexpr std::size_t kWidth = Pairs::kWidth;
  if (size < kShortest) return;
  const std::size_t lastStart = size - kShortest;
  if (size < kWidth + 1) {
    // A short text is looked at once, through a copy followed by zeros, which begin no pair.
    unsigned char padded[2 * kWidth] = {};
    std::memcpy(padded, bytes, size);
    auto mask = static_cast<std::uint32_t>(Pairs::mask(padded));
    while (mask != 0) {
      const std::size_t at = static_cast<std::size_t>(std::countr_zero(mask));
      mask &= mask - 1;
      if (at > lastStart) return;
      checkPosition(bytes, size, size, at, onMatch);
    }
    return;
  }
  std::size_t i = 0;
  for (;; i += kWidth) {
    const bool last = i + kWidth + 1 > size;
    // The last stretch overlaps what was looked at already; those positions are masked off.
    const std::size_t base = last ? size - kWidth - 1 : i;
    auto mask = static_cast<std::uint32_t>(Pairs::mask(bytes + base));
    if (last) mask &= ~std::uint32_t{0} << (i - base);
    while (mask != 0) {
      const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(mask));
      mask &= mask - 1;
      if (at <= lastStart) checkPosition(bytes, size, size, at, onMatch);
    }
    if (last || i + kWidth > lastStart) return;
  }
}

// The same over a text followed by at least `kScanReadsAfter` readable bytes: 64 places a
// step, so that most lines take one, the places past the last one where a keyword fits
// masked off.
template <typename Pairs, typename OnMatch>
void scanVectorsReadingOn(const unsigned char* bytes, std::size_t size, OnMatch& onMatch) {
  constexpr std::size_t kWidth = Pairs::kWidth;
  constexpr std::size_t kStep = 64;
  // A step begins at most kShortest bytes before the end and reads kStep + 1 bytes.
  static_assert(kStep % kWidth == 0 && kStep + 1 <= kScanReadsAfter + kShortest);
  if (size < kShortest) return;
  const std::size_t starts = size - kShortest + 1;
  for (std::size_t i = 0; i < starts; i += kStep) {
    std::uint64_t mask = 0;
    for (std::size_t j = 0; j < kStep; j += kWidth) {
      mask |= static_cast<std::uint64_t>(Pairs::mask(bytes + i + j)) << j;
    }
    mask &= ~std::uint64_t{0} >> (kStep - std::min(starts - i, kStep));
    while (mask != 0) {
      checkPosition(bytes, size, size + kScanReadsAfter,
                    i + static_cast<std::size_t>(std::countr_zero(mask)), onMatch);
      mask &= mask - 1;
    }
  }
}

#if defined(__SSE2__)
template <typename OnMatch>
[[gnu::flatten]] void scanSse2(const unsigned char* bytes, std::size_t size, bool readOn,
                               OnMatch& onMatch) {
  if (readOn) {
    scanVectorsReadingOn<Sse2Pairs>(bytes, size, onMatch);
  } else {
    scanVectors<Sse2Pairs>(bytes, size, onMatch);
  }
}
#endif

#if defined(RIVLET_NIBBLE_FILTER)
// The groups of the 16 bytes at `at` as first and as second bytes of a pair, through the
// four-bit tables; the byte shuffle needs SSSE3, which only some x86 machines have.
struct NibblePairs {
  static constexpr std::size_t kWidth = 16;
  // No lambdas here: they would not take on the target options of the function around them.
  [[gnu::target("ssse3")]] static __m128i table(const std::array<unsigned char, 16>& t) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data()));
  }
  [[gnu::target("ssse3")]] static unsigned mask(const unsigned char* at) {
    const __m128i caseBit = _mm_set1_epi8(static_cast<char>(kCaseBit));
    const __m128i low4 = _mm_set1_epi8(0x0F);
    const __m128i v0 = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), caseBit);
    const __m128i v1 =
        _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1)), caseBit);
    const __m128i first = _mm_and_si128(
        _mm_shuffle_epi8(table(kTables.firstLow), _mm_and_si128(v0, low4)),
        _mm_shuffle_epi8(table(kTables.firstHigh), _mm_and_si128(_mm_srli_epi16(v0, 4), low4)));
    const __m128i second = _mm_and_si128(
        _mm_shuffle_epi8(table(kTables.secondLow), _mm_and_si128(v1, low4)),
        _mm_shuffle_epi8(table(kTables.secondHigh), _mm_and_si128(_mm_srli_epi16(v1, 4), low4)));
    const __m128i none = _mm_cmpeq_epi8(_mm_and_si128(first, second), _mm_setzero_si128());
    return ~static_cast<unsigned>(_mm_movemask_epi8(none)) & 0xFFFFu;
  }
};

template <typename OnMatch>
[[gnu::target("ssse3"), gnu::flatten]] void scanNibbles(const unsigned char* bytes,
                                                        std::size_t size, bool readOn,
                                                        OnMatch& onMatch) {
  if (readOn) {
    scanVectorsReadingOn<NibblePairs>(bytes, size, onMatch);
  } else {
    scanVectors<NibblePairs>(bytes, size, onMatch);
  }
}

bool machineHasNibbleFilter() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

// The same for 32 bytes at a time, with AVX2; its byte shuffle works on each half apart, so
// the tables stand in both.
struct WideNibblePairs {
  static constexpr std::size_t kWidth = 32;
  [[gnu::target("avx2")]] static __m256i table(const std::array<unsigned char, 16>& t) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data())));
  }
  [[gnu::target("avx2")]] static __m256i groups(__m256i v, const std::array<unsigned char, 16>& low,
                                                const std::array<unsigned char, 16>& high) {
    const __m256i low4 = _mm256_set1_epi8(0x0F);
    return _mm256_and_si256(
        _mm256_shuffle_epi8(table(low), _mm256_and_si256(v, low4)),
        _mm256_shuffle_epi8(table(high), _mm256_and_si256(_mm256_srli_epi16(v, 4), low4)));
  }
  [[gnu::target("avx2")]] static unsigned mask(const unsigned char* at) {
    const __m256i caseBit = _mm256_set1_epi8(static_cast<char>(kCaseBit));
    const __m256i v0 =
        _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), caseBit);
    const __m256i v1 =
        _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1)), caseBit);
    const __m256i both = _mm256_and_si256(groups(v0, kTables.firstLow, kTables.firstHigh),
                                          groups(v1, kTables.secondLow, kTables.secondHigh));
    const __m256i none = _mm256_cmpeq_epi8(both, _mm256_setzero_si256());
    return ~static_cast<unsigned>(_mm256_movemask_epi8(none));
  }
  // The same without the places of a PRINT that no "@" follows within two bytes after its T,
  // the most common pair of all: only PRINT@ and PRINT @ begin with PR. Reads 32 + 6 bytes.
  [[gnu::target("avx2")]] static __m256i load(const unsigned char* from) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
  }
  [[gnu::target("avx2")]] static __m256i equal(__m256i v, char c) {
    return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(c));
  }
  [[gnu::target("avx2")]] static unsigned markMask(const unsigned char* at) {
    const __m256i caseBit = _mm256_set1_epi8(static_cast<char>(kCaseBit));
    const __m256i v0 = _mm256_or_si256(load(at), caseBit);
    const __m256i v1 = _mm256_or_si256(load(at + 1), caseBit);
    const __m256i both = _mm256_and_si256(groups(v0, kTables.firstLow, kTables.firstHigh),
                                          groups(v1, kTables.secondLow, kTables.secondHigh));
    const __m256i none = _mm256_cmpeq_epi8(both, _mm256_setzero_si256());
    const __m256i print = _mm256_and_si256(equal(v0, 'p'), equal(v1, 'r'));
    const __m256i at5or6 = _mm256_or_si256(equal(load(at + 5), '@'), equal(load(at + 6), '@'));
    const __m256i alone = _mm256_andnot_si256(at5or6, print);
    return ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_or_si256(none, alone)));
  }
};

// Texts shorter than the wide stretch go sixteen bytes at a time, unless the bytes after them
// may be read.
template <typename OnMatch>
[[gnu::target("avx2"), gnu::flatten]] void scanWideNibbles(const unsigned char* bytes,
                                                           std::size_t size, bool readOn,
                                                           OnMatch& onMatch) {
  if (readOn) {
    scanVectorsReadingOn<WideNibblePairs>(bytes, size, onMatch);
  } else if (size <= WideNibblePairs::kWidth) {
    scanVectors<NibblePairs>(bytes, size, onMatch);
  } else {
    scanVectors<WideNibblePairs>(bytes, size, onMatch);
  }
}

bool machineHasWideNibbleFilter() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("ssse3");
  return has;
}
#endif

// A filter the machine lacks is never run: the scan goes one place at a time instead.
template <typename OnMatch>
void scanWith(KeywordFilter filter, std::string_view text, std::size_t readableAfter,
              OnMatch& onMatch) {
  const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
  [[maybe_unused]] const bool readOn = readableAfter >= kScanReadsAfter;
  switch (filter) {
#if defined(RIVLET_NIBBLE_FILTER)
    case KeywordFilter::kNibbles:
      if (!machineHasNibbleFilter()) break;
      scanNibbles(bytes, text.size(), readOn, onMatch);
      return;
    case KeywordFilter::kWideNibbles:
      if (!machineHasWideNibbleFilter()) break;
      scanWideNibbles(bytes, text.size(), readOn, onMatch);
      return;
#endif
#if defined(__SSE2__)
    case KeywordFilter::kSse2:
      scanSse2(bytes, text.size(), readOn, onMatch);
      return;
#endif
    default:
      break;
  }
  scanBytes(bytes, text.size(), 0, onMatch);
}

}  // namespace

bool keywordFilterAvailable(KeywordFilter filter) {
  switch (filter) {
    case KeywordFilter::kBytes:
      return true;
    case KeywordFilter::kSse2:
#if defined(__SSE2__)
      return true;
#else
      return false;
#endif
    case KeywordFilter::kNibbles:
#if defined(RIVLET_NIBBLE_FILTER)
      return machineHasNibbleFilter();
#else
      return false;
#endif
    case KeywordFilter::kWideNibbles:
#if defined(RIVLET_NIBBLE_FILTER)
      return machineHasWideNibbleFilter();
#else
      return false;
#endif
  }
  return false;
}

KeywordFilter bestKeywordFilter() {
  static const KeywordFilter best = [] {
    for (const KeywordFilter filter :
         {KeywordFilter::kWideNibbles, KeywordFilter::kNibbles, KeywordFilter::kSse2}) {
      if (keywordFilterAvailable(filter)) return filter;
    }
    return KeywordFilter::kBytes;
  }();
  return best;
}

KeywordSet scanKeywords(std::string_view text, KeywordFilter filter, std::size_t readableAfter) {
  KeywordSet found;
  auto onMatch = [&](std::size_t k, std::size_t) { found.add(k); };
  scanWith(filter, text, readableAfter, onMatch);
  return found;
}

KeywordSet scanKeywords(std::string_view text, KeywordSet listed, KeywordMatches& matches,
                        KeywordFilter filter, std::size_t readableAfter) {
  KeywordSet found;
  matches.clear();
  auto onMatch = [&](std::size_t k, std::size_t at) {
    found.add(k);
    if (listed.contains(k)) matches.add(k, at);
  };
  scanWith(filter, text, readableAfter, onMatch);
  return found;
}

namespace {

// `scanKeywords` with a list by one filter, which the machine must have.
template <KeywordFilter kFilter>
KeywordSet scanListingBy(std::string_view text, KeywordSet listed, KeywordMatches& matches,
                         std::size_t readableAfter) {
  KeywordSet found;
  matches.clear();
  auto onMatch = [&](std::size_t k, std::size_t at) {
    found.add(k);
    if (listed.contains(k)) matches.add(k, at);
  };
  const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
  [[maybe_unused]] const bool readOn = readableAfter >= kScanReadsAfter;
#if defined(RIVLET_NIBBLE_FILTER)
  if constexpr (kFilter == KeywordFilter::kWideNibbles) {
    scanWideNibbles(bytes, text.size(), readOn, onMatch);
    return found;
  } else if constexpr (kFilter == KeywordFilter::kNibbles) {
    scanNibbles(bytes, text.size(), readOn, onMatch);
    return found;
  }
#endif
#if defined(__SSE2__)
  if constexpr (kFilter == KeywordFilter::kSse2) {
    scanSse2(bytes, text.size(), readOn, onMatch);
    return found;
  }
#endif
  scanBytes(bytes, text.size(), 0, onMatch);
  return found;
}

}  // namespace

namespace {

// Bit j of word w set where the pair at place 64 w + j of `bytes` may begin a keyword, for the
// places before `size` (rounded up to a whole word); reads 64 + 6 bytes from each word's first.
template <typename Pairs>
[[gnu::always_inline]] inline void markWith(const unsigned char* bytes, std::size_t size,
                                            std::uint64_t* bits) {
  for (std::size_t i = 0; i < size; i += 64) {
    std::uint64_t mask = 0;
    for (std::size_t j = 0; j < 64; j += Pairs::kWidth) {
      if constexpr (requires { Pairs::markMask(bytes); }) {
        mask |= static_cast<std::uint64_t>(Pairs::markMask(bytes + i + j)) << j;
      } else {
        mask |= static_cast<std::uint64_t>(Pairs::mask(bytes + i + j)) << j;
      }
    }
    bits[i / 64] = mask;
  }
}

#if defined(RIVLET_NIBBLE_FILTER)
[[gnu::target("avx2"), gnu::flatten]] void markWide(const unsigned char* bytes, std::size_t size,
                                                    std::uint64_t* bits) {
  markWith<WideNibblePairs>(bytes, size, bits);
}
[[gnu::target("ssse3"), gnu::flatten]] void markNibbles(const unsigned char* bytes,
                                                        std::size_t size, std::uint64_t* bits) {
  markWith<NibblePairs>(bytes, size, bits);
}
#endif

}  // namespace

void KeywordPlaces::mark(std::string_view block, KeywordFilter filter) {
  static_assert(kMarkReadsAfter >= 64 + 6 && kMarkReadsAfter >= kScanReadsAfter);
  begin_ = block.data();
  size_ = block.size();
  bits_.resize(block.size() / 64 + 2);
  const auto* const bytes = reinterpret_cast<const unsigned char*>(block.data());
  if (!keywordFilterAvailable(filter)) filter = KeywordFilter::kBytes;
  switch (filter) {
#if defined(RIVLET_NIBBLE_FILTER)
    case KeywordFilter::kWideNibbles:
      markWide(bytes, size_, bits_.data());
      return;
    case KeywordFilter::kNibbles:
      markNibbles(bytes, size_, bits_.data());
      return;
#endif
#if defined(__SSE2__)
    case KeywordFilter::kSse2:
      markWith<Sse2Pairs>(bytes, size_, bits_.data());
      return;
#endif
    default:
      break;
  }
  // One place at a time: the pairs that begin some keyword.
  for (std::size_t i = 0; i < size_; i += 64) {
    std::uint64_t mask = 0;
    for (std::size_t j = 0; j < 64; ++j) {
      if (beginsPair(bytes + i + j)) mask |= std::uint64_t{1} << j;
    }
    bits_[i / 64] = mask;
  }
}

KeywordSet KeywordPlaces::scan(std::string_view text, KeywordSet listed,
                               KeywordMatches& matches) const {
  KeywordSet found;
  matches.clear();
  auto onMatch = [&](std::size_t k, std::size_t at) {
    found.add(k);
    if (listed.contains(k)) matches.add(k, at);
  };
  const std::size_t size = text.size();
  if (size < kShortest) return found;
  const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
  const auto offset = static_cast<std::size_t>(text.data() - begin_);
  const std::size_t starts = size - kShortest + 1;
  for (std::size_t i = 0; i < starts; i += 64) {
    std::uint64_t mask =
        marksFrom(offset + i) & (~std::uint64_t{0} >> (64 - std::min<std::size_t>(starts - i, 64)));
    while (mask != 0) {
      checkPosition(bytes, size, size + kScanReadsAfter,
                    i + static_cast<std::size_t>(std::countr_zero(mask)), onMatch);
      mask &= mask - 1;
    }
  }
  return found;
}

ListingScan listingScanBy(KeywordFilter filter) {
  if (!keywordFilterAvailable(filter)) return scanListingBy<KeywordFilter::kBytes>;
  switch (filter) {
    case KeywordFilter::kWideNibbles:
      return scanListingBy<KeywordFilter::kWideNibbles>;
    case KeywordFilter::kNibbles:
      return scanListingBy<KeywordFilter::kNibbles>;
    case KeywordFilter::kSse2:
      return scanListingBy<KeywordFilter::kSse2>;
    case KeywordFilter::kBytes:
      break;
  }
  return scanListingBy<KeywordFilter::kBytes>;
}

}  // namespace rivlet
