#include "analysis/statement_dispatch.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "primitives/byte_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rivlet {

namespace {

bool startsCut(std::string_view text, std::size_t index) {
  if (index + 4 > text.size()) return false;
  const std::string_view four = text.substr(index, 4);
  return four == "ELSE" || four == "THEN";
}

}  // namespace

std::size_t statementEnd(std::string_view text, std::size_t first,
                         [[maybe_unused]] std::size_t readableAfter) {
  // The first character is always taken, so a piece that opens with THEN or ELSE keeps it.
  if (text[first] == ':') return first + 1;
#if defined(__SSE2__)
  if (readableAfter >= kStatementEndReadsAfter) {
    // Sixteen places at a time, each asked at once whether a colon or a cut stands there; the
    // places past the text's end (for a cut, past its last four bytes) are masked off.
    static_assert(kStatementEndReadsAfter >= 16 + 3);
    auto is = [](const char* at, char c) {
      return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)),
                            _mm_set1_epi8(c));
    };
    const std::size_t size = text.size();
    for (std::size_t p = first + 1; p < size; p += 16) {
      const char* at = text.data() + p;
      const __m128i then = _mm_and_si128(_mm_and_si128(is(at, 'T'), is(at + 1, 'H')),
                                         _mm_and_si128(is(at + 2, 'E'), is(at + 3, 'N')));
      const __m128i otherwise = _mm_and_si128(_mm_and_si128(is(at, 'E'), is(at + 1, 'L')),
                                              _mm_and_si128(is(at + 2, 'S'), is(at + 3, 'E')));
      const unsigned colons = static_cast<unsigned>(_mm_movemask_epi8(is(at, ':'))) &
                              byte_scan::firstOfSixteen(size - p);
      const unsigned cuts =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(then, otherwise))) &
          byte_scan::firstOfSixteen(size - p >= 4 ? size - p - 3 : 0);
      const unsigned any = colons | cuts;
      if (any != 0) {
        const auto j = static_cast<std::size_t>(__builtin_ctz(any));
        return p + j + ((colons >> j) & 1u);
      }
    }
    return size;
  }
#endif
  // A cut is found through the second letter of THEN or ELSE, which is rarer in BASIC text
  // than the first: an "H" or "L" at index i asks whether THEN or ELSE begins at i - 1.
  // Looked at in order, the first colon or cut found is the piece's end.
  std::size_t next = first + 1;
  for (;;) {
    next += byte_scan::findFirstOf(text.data() + next, text.size() - next, ':', 'H', 'L');
    if (next >= text.size()) return text.size();
    if (text[next] == ':') return next + 1;
    // "THEN" and "ELSE" cut in capitals only: "if a then poke" stays one piece.
    if (next - 1 > first && startsCut(text, next - 1)) return next - 1;
    ++next;
  }
}

void nextStatement(WorkLine& line) {
  const auto first = static_cast<std::size_t>(line.scanPos - 1);
  takeStatement(line, statementEnd(line.text, first));
}

void takeStatement(WorkLine& line, std::size_t end) {
  const auto first = static_cast<std::size_t>(line.scanPos - 1);
  line.statement.assign(line.text, first, end - first);
  line.scanPos = static_cast<Whole>(end) + 1;
}

#if defined(__SSE2__)
namespace {

// Each later keyword holds a pair of letters, KE (POKE), EK (PEEK), EM (HIMEM) or LL (CALL),
// that the PRINT@ conversion's own text (LOCATE, MOD40, PRINT) never does; the keyword of the
// conversion that came before (whose pair its own text holds) is not among those asked for
// from `from` on. The places of sixteen whose pair is one asked for; `v0` and `v1` hold the
// bytes from each place and from the next, their case bits set.
__m128i laterPairs(__m128i v0, __m128i v1, std::size_t from) {
  auto equal = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
  auto askedFor = [&](std::size_t k) {
    return from <= k ? _mm_set1_epi8(-1) : _mm_setzero_si128();
  };
  const __m128i firstE = equal(v0, 'e');
  const __m128i ke = _mm_and_si128(equal(v0, 'k'), equal(v1, 'e'));
  const __m128i ek = _mm_and_si128(firstE, equal(v1, 'k'));
  const __m128i em = _mm_and_si128(firstE, equal(v1, 'm'));
  return _mm_or_si128(
      _mm_and_si128(equal(v0, 'l'), equal(v1, 'l')),
      _mm_or_si128(_mm_and_si128(ke, askedFor(0)),
                   _mm_or_si128(_mm_and_si128(ek, askedFor(1)), _mm_and_si128(em, askedFor(2)))));
}

// The places of sixteen where the first letters of `keyword` (at most five) stand; `v[j]` holds
// the bytes j places on, their case bits set.
unsigned keywordHits(const __m128i (&v)[5], std::string_view keyword) {
  auto letter = [](char c) { return _mm_set1_epi8(static_cast<char>(c | 0x20)); };
  __m128i hits = _mm_cmpeq_epi8(v[0], letter(keyword[0]));
  for (std::size_t j = 1; j < keyword.size(); ++j) {
    hits = _mm_and_si128(hits, _mm_cmpeq_epi8(v[j], letter(keyword[j])));
  }
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}

// The later rows' search over a text followed by bytes that may be read: no copy of its end,
// the places past it masked off.
std::array<Whole, kLaterRowKeywords.size()> laterRowsReadingOn(std::string_view text,
                                                               std::size_t from) {
  std::array<Whole, kLaterRowKeywords.size()> positions{};
  const __m128i caseBit = _mm_set1_epi8(0x20);
  auto at = [&](std::size_t offset) {
    return _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + offset)),
                        caseBit);
  };
  // The places from `i` at which `length` bytes still lie in the text.
  auto fitting = [&](std::size_t i, std::size_t length) {
    return byte_scan::firstOfSixteen(text.size() - i + 1 > length ? text.size() - i + 1 - length
                                                                  : 0);
  };
  // A text that holds none of the pairs asked for holds none of their keywords.
  unsigned anyPair = 0;
  for (std::size_t i = 0; i + 1 < text.size(); i += 16) {
    anyPair |= static_cast<unsigned>(_mm_movemask_epi8(laterPairs(at(i), at(i + 1), from))) &
               fitting(i, 2);
  }
  if (anyPair == 0) return positions;
  std::size_t missing = positions.size() - from;
  for (std::size_t i = 0; i < text.size() && missing != 0; i += 16) {
    const __m128i v[5] = {at(i), at(i + 1), at(i + 2), at(i + 3), at(i + 4)};
    for (std::size_t k = from; k < kLaterRowKeywords.size(); ++k) {
      if (positions[k] != 0) continue;
      const std::string_view keyword = kLaterRowKeywords[k];
      const unsigned mask = keywordHits(v, keyword) & fitting(i, keyword.size());
      if (mask != 0) {
        positions[k] = static_cast<Whole>(i + static_cast<std::size_t>(std::countr_zero(mask))) + 1;
        --missing;
      }
    }
  }
  return positions;
}

}  // namespace
#endif

std::array<Whole, kLaterRowKeywords.size()> laterRowKeywordPositions(
    std::string_view text, std::size_t from, [[maybe_unused]] std::size_t readableAfter) {
  std::array<Whole, kLaterRowKeywords.size()> positions{};
  if (from >= positions.size()) return positions;
#if defined(__SSE2__)
  if (readableAfter >= kLaterRowReadsAfter) return laterRowsReadingOn(text, from);
  const __m128i caseBit = _mm_set1_epi8(0x20);
  // A text of one stretch or more that holds none of the pairs asked for holds none of their
  // keywords, which overlapping stretches tell without a copy of its end.
  if (text.size() >= 17) {
    __m128i any = _mm_setzero_si128();
    for (std::size_t i = 0;; i += 16) {
      const std::size_t base = std::min(i, text.size() - 17);
      const __m128i v0 = _mm_or_si128(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + base)), caseBit);
      const __m128i v1 = _mm_or_si128(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + base + 1)), caseBit);
      any = _mm_or_si128(any, laterPairs(v0, v1, from));
      if (base + 17 >= text.size()) break;
    }
    if (_mm_movemask_epi8(any) == 0) return positions;
  }
  // Sixteen starting places at a time, each tested for the first four letters of all four
  // keywords at once; the last stretch is copied into zeros, which match no letter.
  std::size_t missing = positions.size() - from;
  char tail[32];
  for (std::size_t i = 0; i < text.size() && missing != 0; i += 16) {
    const char* block = text.data() + i;
    if (text.size() - i < 16 + 4) {
      std::memset(tail, 0, sizeof tail);
      std::memcpy(tail, block, text.size() - i);
      block = tail;
    }
    auto at = [&](std::size_t offset) {
      return _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + offset)),
                          caseBit);
    };
    const __m128i v[5] = {at(0), at(1), at(2), at(3), at(4)};
    for (std::size_t k = from; k < kLaterRowKeywords.size(); ++k) {
      if (positions[k] != 0) continue;
      const unsigned mask = keywordHits(v, kLaterRowKeywords[k]);
      if (mask != 0) {
        positions[k] = static_cast<Whole>(i + static_cast<std::size_t>(__builtin_ctz(mask))) + 1;
        --missing;
      }
    }
  }
#else
  for (std::size_t k = from; k < kLaterRowKeywords.size(); ++k) {
    positions[k] = findInUpperCase(text, kLaterRowKeywords[k]);
  }
#endif
  return positions;
}

void dispatchStatement(LineContext& context, const PieceKeywords& piece) {
  static constexpr auto kRowKeywords = [] {
    std::array<std::array<std::size_t, 2>, kDispatchOrder.size()> indices{};
    for (std::size_t r = 0; r < kDispatchOrder.size(); ++r) {
      indices[r][0] = keywordIndex(kDispatchOrder[r].keyword);
      indices[r][1] = kDispatchOrder[r].alternative.empty()
                          ? indices[r][0]
                          : keywordIndex(kDispatchOrder[r].alternative);
    }
    return indices;
  }();
  WorkLine& line = context.line;
  // Until a conversion has rewritten the piece, what the line's scan found holds; after that
  // the rewritten piece is searched, and only a later row can be reached.
  bool rewritten = false;
  std::array<Whole, kLaterRowKeywords.size()> later{};
  for (std::size_t r = 0; r < kDispatchOrder.size(); ++r) {
    const DispatchRow& row = kDispatchOrder[r];
    Whole position = 0;
    if (!rewritten) {
      position = piece.positionOf(kRowKeywords[r][0]);
      if (position == 0) position = piece.positionOf(kRowKeywords[r][1]);
    } else {
      position = later[r - 1];
    }
    if (position == 0) continue;
    const Conversion conversion = context.conversions.*row.conversion;
    if (conversion == nullptr) continue;
    line.keywordPos = position;
    conversion(context);
    rewritten = true;
    // Row r + 1 is the later row at index r.
    if (r + 1 < kDispatchOrder.size()) {
      later = laterRowKeywordPositions(line.statement, r,
                                       line.statement.capacity() - line.statement.size());
    }
  }
}

}  // namespace rivlet
