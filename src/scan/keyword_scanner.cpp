#include "scan/keyword_scanner.h"

#include <algorithm>
#include <bit>
#include <cstring>

// The vector path needs SSSE3, for its byte shuffle.
#if defined(RIVLET_VECTOR_PATH)
#include <immintrin.h>
#endif

namespace rivlet::scan {

namespace {

// Places a filter looks at in one call, and in one step of the scan (four calls).
constexpr std::size_t kFilterWidth = 16;
constexpr std::size_t kStep = 4 * kFilterWidth;

std::uint64_t loadWord(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// Every place found, in order.
struct AllPlaces {
  std::vector<KeywordPlace>& places;
  void operator()(const KeywordPlace& place) {
    auto before = [](const KeywordPlace& a, const KeywordPlace& b) {
      return a.position < b.position || (a.position == b.position && a.keyword < b.keyword);
    };
    if (places.empty() || !before(place, places.back())) {
      places.push_back(place);
      return;
    }
    // Marks stand at different places in their keywords, so a keyword found later may begin
    // a few bytes before one found earlier: it goes in front of those.
    auto after = places.end() - 1;
    while (after != places.begin() && before(place, *(after - 1))) --after;
    places.insert(after, place);
  }
};

}  // namespace

// The plain filter: one table lookup per place.
struct PlainFilter {
  const KeywordScanner& scanner;
  unsigned operator()(const char* at) const { return scanner.plainMask(at); }
};

unsigned KeywordScanner::plainMask(const char* at) const {
  unsigned mask = 0;
  for (std::size_t j = 0; j < kFilterWidth; ++j) {
    const unsigned pair = static_cast<unsigned>(static_cast<unsigned char>(at[j])) << 8 |
                          static_cast<unsigned char>(at[j + 1]);
    mask |= static_cast<unsigned>((pairs_[pair >> 6] >> (pair & 63)) & 1) << j;
  }
  return mask;
}

template <typename Found>
[[gnu::always_inline]] inline void KeywordScanner::placesAt(const char* bytes, std::size_t at,
                                                            std::size_t before, std::size_t base,
                                                            Found& found) const {
  const auto first = static_cast<unsigned char>(bytes[at]);
  for (unsigned i = byMark_[first]; i < byMark_[first + 1]; ++i) {
    const std::size_t k = order_[i];
    const std::size_t mark = markAt_[k];
    if (mark > at + before) continue;  // the keyword would begin before the text
    const char* const start = bytes + at - mark;
    if (((loadWord(start) | caseBits_[k]) & mask_[k]) != folded_[k]) continue;
    if (maskRest_[k] != 0 &&
        ((loadWord(start + 8) | caseBitsRest_[k]) & maskRest_[k]) != foldedRest_[k]) {
      continue;
    }
    found({base + at - mark, k});
  }
}

// Each step asks the filter which of its places may be a mark (it reads one byte past them)
// and compares the keywords of those places whole (sixteen bytes from each keyword's start). The
// steps run while all of that lies in the text; the rest of the text is copied, behind the
// bytes a keyword may begin with before it and in front of zeros, which are no mark and
// differ from every byte of a keyword, and scanned the same way. A step takes sixty-four
// places, so that most steps of a listing end in one predicted branch.
template <typename Filter, typename Found>
[[gnu::always_inline]] inline void KeywordScanner::scanWith(std::string_view text,
                                                            const Filter& filter,
                                                            Found& found) const {
  const char* const bytes = text.data();
  const std::size_t size = text.size();
  std::size_t i = 0;
  for (; i + kStep + kLongest <= size; i += kStep) {
    std::uint64_t mask = 0;
    for (std::size_t j = 0; j < kStep; j += kFilterWidth) {
      mask |= static_cast<std::uint64_t>(filter(bytes + i + j)) << j;
    }
    for (; mask != 0; mask &= mask - 1) {
      placesAt(bytes, i + static_cast<std::size_t>(std::countr_zero(mask)), 0, 0, found);
    }
  }
  const std::size_t rest = size - i;
  if (rest == 0) return;
  const std::size_t before = std::min(i, kLongest - 1);
  // Read there: the filter's last call and the comparisons at the last places.
  constexpr std::size_t kMostLeft = kStep + kLongest - 1;
  constexpr std::size_t kRead = std::max(kMostLeft / kFilterWidth * kFilterWidth + kFilterWidth + 1,
                                         kMostLeft - 1 + kLongest);
  std::array<char, kLongest - 1 + kRead> window;
  std::memcpy(window.data(), bytes + i - before, before + rest);
  std::memset(window.data() + before + rest, 0, window.size() - before - rest);
  const char* const tail = window.data() + before;
  for (std::size_t j = 0; j < rest; j += kFilterWidth) {
    unsigned mask = filter(tail + j);
    if (rest - j < kFilterWidth) mask &= (1u << (rest - j)) - 1;
    for (; mask != 0; mask &= mask - 1) {
      placesAt(tail, j + static_cast<std::size_t>(std::countr_zero(mask)), before, i, found);
    }
  }
}

#if defined(RIVLET_VECTOR_PATH)

// The vector filter: sixteen places at a time, each half of each byte looked up in a table
// of sixteen with one shuffle. Against the plain filter it takes about 13 % off the time of
// converting the 1,000,000-line benchmark listing (farm-bench, paired runs; 24 % of the
// instructions by callgrind on the 100,000-line listing).
struct VectorFilter {
  __m128i firstLow, firstHigh, secondLow, secondHigh;

  [[gnu::target("ssse3")]] static __m128i groups(__m128i v, __m128i low, __m128i high) {
    const __m128i halves = _mm_set1_epi8(0x0F);
    return _mm_and_si128(_mm_shuffle_epi8(low, _mm_and_si128(v, halves)),
                         _mm_shuffle_epi8(high, _mm_and_si128(_mm_srli_epi16(v, 4), halves)));
  }
  [[gnu::target("ssse3")]] unsigned operator()(const char* at) const {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
    const __m128i shared =
        _mm_and_si128(groups(v0, firstLow, firstHigh), groups(v1, secondLow, secondHigh));
    const __m128i none = _mm_cmpeq_epi8(shared, _mm_setzero_si128());
    return ~static_cast<unsigned>(_mm_movemask_epi8(none)) & 0xFFFFu;
  }
};

namespace {

__m128i tableOf(const std::array<std::uint8_t, 16>& table) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data()));
}

}  // namespace

// Apart from the plain scan, so that the filter's shuffles are compiled for SSSE3 alone.
template <typename Found>
[[gnu::target("ssse3"), gnu::flatten]] void KeywordScanner::scanVector(std::string_view text,
                                                                       Found& found) const {
  const VectorFilter filter{tableOf(firstLow_), tableOf(firstHigh_), tableOf(secondLow_),
                            tableOf(secondHigh_)};
  scanWith(text, filter, found);
}

#endif

template <typename Found>
void KeywordScanner::scanBy(std::string_view text, [[maybe_unused]] ScanPath path,
                            Found& found) const {
#if defined(RIVLET_VECTOR_PATH)
  if (path == ScanPath::kVector && pathAvailable(ScanPath::kVector)) {
    scanVector(text, found);
    return;
  }
#endif
  scanWith(text, PlainFilter{*this}, found);
}

void KeywordScanner::findPlaces(std::string_view text, std::vector<KeywordPlace>& places,
                                ScanPath path) const {
  places.clear();
  AllPlaces found{places};
  scanBy(text, path, found);
}

}  // namespace rivlet::scan
