#include "analysis/keyword_scan.h"

namespace rivlet {

namespace {

// A multi-pattern search with a skip table over pairs of bytes (after Wu and Manber): a window
// of the four bytes every keyword has at least moves by up to three bytes at a time, and only
// a window whose last pair ends the four-byte start of some keyword is checked in full.

constexpr std::size_t kWindow = 4;
constexpr std::size_t kMaxCandidates = 6;

// Pairs are hashed into a table small enough to stay in the first-level cache; pairs that
// share a slot only make the skip shorter, never wrong.
constexpr unsigned kSlots = 4096;

constexpr unsigned pairOf(unsigned char first, unsigned char second) {
  return ((static_cast<unsigned>(first) << 6) ^ second) & (kSlots - 1);
}

struct ScanTables {
  std::array<std::uint8_t, kSlots> shift{};
  std::array<std::array<std::uint8_t, kMaxCandidates>, kSlots> candidates{};
  std::array<std::uint8_t, kSlots> candidateCount{};
};

constexpr ScanTables makeScanTables() {
  ScanTables tables;
  for (auto& s : tables.shift) s = kWindow - 1;
  for (std::size_t k = 0; k < kKeywordTexts.size(); ++k) {
    const std::string_view text = kKeywordTexts[k];
    if (text.size() < kWindow) throw "a keyword shorter than the window";
    for (std::size_t j = 0; j + 1 < kWindow; ++j) {
      const unsigned pair = pairOf(static_cast<unsigned char>(text[j]),
                                   static_cast<unsigned char>(text[j + 1]));
      const auto distance = static_cast<std::uint8_t>(kWindow - 2 - j);
      if (distance < tables.shift[pair]) tables.shift[pair] = distance;
    }
    const unsigned last = pairOf(static_cast<unsigned char>(text[kWindow - 2]),
                                 static_cast<unsigned char>(text[kWindow - 1]));
    auto& count = tables.candidateCount[last];
    if (count == kMaxCandidates) throw "too many keywords end their window alike";
    tables.candidates[last][count++] = static_cast<std::uint8_t>(k);
  }
  return tables;
}

constexpr ScanTables kTables = makeScanTables();

}  // namespace

KeywordSet scanKeywords(std::string_view upper) {
  KeywordSet found;
  const auto* const bytes = reinterpret_cast<const unsigned char*>(upper.data());
  const std::size_t size = upper.size();
  // `end` is the index just past the window's last byte.
  std::size_t end = kWindow;
  while (end <= size) {
    const unsigned pair = pairOf(bytes[end - 2], bytes[end - 1]);
    const std::uint8_t shift = kTables.shift[pair];
    if (shift != 0) {
      end += shift;
      continue;
    }
    const std::size_t start = end - kWindow;
    for (std::size_t c = 0; c < kTables.candidateCount[pair]; ++c) {
      const std::size_t k = kTables.candidates[pair][c];
      const std::string_view text = kKeywordTexts[k];
      if (text.size() > size - start) continue;
      std::size_t j = 0;
      while (j < text.size() && bytes[start + j] == static_cast<unsigned char>(text[j])) ++j;
      if (j == text.size()) found.add(k);
    }
    ++end;
  }
  return found;
}

}  // namespace rivlet
