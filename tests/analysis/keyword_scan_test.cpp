#include "analysis/keyword_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "primitives/text.h"
#include "test_support.h"

namespace rivlet {
namespace {

// The scan must give exactly the answers of one substring search per keyword in the
// upper-case copy, whatever the case of the text it reads.
// Every filter the machine has is tried, and the positions listed are compared as well.
// The bytes after the text, which the scan may read, are filled with keyword letters
// (`after`, then more), so that a keyword running on past the end, or one found there, would
// show.
void expectSameAsSearching(const std::string& text, std::string_view after = "") {
  const std::string upper = upperText(text);
  std::vector<KeywordMatches::Match> expected;
  for (std::size_t at = 0; at < upper.size(); ++at) {
    for (std::size_t k = 0; k < kKeywordTexts.size(); ++k) {
      if (std::string_view(upper).substr(at).starts_with(kKeywordTexts[k])) {
        expected.push_back({at, k});
      }
    }
  }
  const KeywordSet all = keywordSetOf({"PRINT@", "PRINT @", "POKE", "PEEK", "HIMEM", "CALL"});
  std::string followed =
      text + std::string(after) + "KE@ @INT@KEYOFFCALL:PRINT@PEEKHIMEMPOKELINECHR$MID$ON KEY";
  while (followed.size() < text.size() + kScanReadsAfter) followed += followed;
  const std::string_view readOn = std::string_view(followed).substr(0, text.size());
  for (const KeywordFilter filter : {KeywordFilter::kBytes, KeywordFilter::kSse2,
                                     KeywordFilter::kNibbles, KeywordFilter::kWideNibbles}) {
    if (!keywordFilterAvailable(filter)) continue;
    for (const std::size_t readableAfter : {std::size_t{0}, kScanReadsAfter}) {
      const std::string_view scanned = readableAfter == 0 ? std::string_view(text) : readOn;
      const KeywordSet found = scanKeywords(scanned, filter, readableAfter);
      KeywordMatches matches;
      const KeywordSet listedFound = scanKeywords(scanned, all, matches, filter, readableAfter);
      for (std::size_t k = 0; k < kKeywordTexts.size(); ++k) {
        const bool present = upper.find(kKeywordTexts[k]) != std::string::npos;
        EXPECT_EQ(found.contains(k), present)
            << "keyword " << kKeywordTexts[k] << " in «" << text << "», filter "
            << static_cast<int>(filter) << ", reading on " << readableAfter;
        EXPECT_EQ(listedFound.contains(k), present);
      }
      std::vector<KeywordMatches::Match> listed;
      for (const KeywordMatches::Match& m : expected) {
        if (all.contains(m.keyword) && listed.size() < KeywordMatches::kMostHeld) {
          listed.push_back(m);
        }
      }
      ASSERT_EQ(matches.held().size(), listed.size()) << "«" << text << "»";
      for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(matches.held()[i].position, listed[i].position);
        EXPECT_EQ(matches.held()[i].keyword, listed[i].keyword);
      }
    }
    // The text as a line of a marked block, with keyword letters before and after it: at the
    // start of a word of places, one place in, at its last place and in the word after.
    for (const std::size_t lead :
         {std::size_t{0}, std::size_t{1}, std::size_t{63}, std::size_t{70}}) {
      std::string storage = std::string(followed, text.size(), std::string::npos);
      while (storage.size() < lead) storage += storage;
      storage = storage.substr(0, lead) + followed;
      const std::size_t blockSize = storage.size();
      storage += std::string(kMarkReadsAfter, 'P');
      KeywordPlaces places;
      places.mark(std::string_view(storage).substr(0, blockSize), filter);
      const std::string_view line = std::string_view(storage).substr(lead, text.size());
      ASSERT_TRUE(places.covers(line));
      KeywordMatches matches;
      const KeywordSet found = places.scan(line, all, matches);
      if (places.holdsNoKeyword(line)) {
        EXPECT_TRUE(found.empty()) << "«" << text << "» passed over, marked by filter "
                                   << static_cast<int>(filter) << " from " << lead;
      }
      for (std::size_t k = 0; k < kKeywordTexts.size(); ++k) {
        EXPECT_EQ(found.contains(k), upper.find(kKeywordTexts[k]) != std::string::npos)
            << "keyword " << kKeywordTexts[k] << " in «" << text << "», marked by filter "
            << static_cast<int>(filter) << " from " << lead;
      }
      std::size_t held = 0;
      for (const KeywordMatches::Match& m : expected) {
        if (!all.contains(m.keyword) || held == KeywordMatches::kMostHeld) continue;
        ASSERT_LT(held, matches.held().size()) << "«" << text << "» from " << lead;
        EXPECT_EQ(matches.held()[held].position, m.position);
        EXPECT_EQ(matches.held()[held].keyword, m.keyword);
        ++held;
      }
      EXPECT_EQ(matches.held().size(), held) << "«" << text << "» from " << lead;
    }
  }
}

TEST(KeywordPlaces, CoversOnlyTheTextsThatLieInTheMarkedBlock) {
  const std::string storage = "10 PRINT@1,2\r\n20 POKE 1,2\r\n" + std::string(kMarkReadsAfter, ' ');
  const std::string_view block =
      std::string_view(storage).substr(0, storage.size() - kMarkReadsAfter);
  KeywordPlaces places;
  EXPECT_FALSE(places.covers(block.substr(0, 3)));
  places.mark(block);
  EXPECT_TRUE(places.covers(block));
  EXPECT_TRUE(places.covers(block.substr(14, 12)));
  EXPECT_TRUE(places.covers(block.substr(block.size())));
  EXPECT_FALSE(places.covers(std::string_view(storage).substr(14, block.size())));
  const std::string elsewhere(block);
  EXPECT_FALSE(places.covers(elsewhere));
  places.forget();
  EXPECT_FALSE(places.covers(block.substr(0, 3)));
}

TEST(ScanKeywords, AgreesWithSearchingForEachKeyword) {
  const std::vector<std::string> lines = {
      "",
      "PEE",
      "PEEK",
      "XPEEK",
      "PEEKX",
      "HIMEMEM",
      "HIHIMEM",
      "KEY OFFKEYOFF",
      "ON KEY GOSUB 100",
      "PRINT @5,X:PRINT@6,Y",
      "PRINT  @5",
      "LINELINE",
      "CHR$(200)",
      "MDM:COM:",
      "\x80\xFFPOKE\x00CALL",
      std::string("PO\0KE", 5),
      "MAXRAMAXRAM",
      "CALLCALCALL",
      // Either case, and the bytes that differ from a letter only in the case bit.
      "print@1,x:pOkE 1,2:a=peek(3):himem:Call 4",
      "key off:Key On:on key:mid$:chr$(200):line:loadm:savem:maxram:varptr:mdm:com:",
      "PRINT`1:POKE\x80:PRIN\xD4@:\xD0OKE:P\xCFKE:MDM\x1A:KEY`ON:KEY\x7FOFF:PRINT\x60@:MDM\x3A",
      "pRINT @pRINT@",
      // Keywords at each end of texts of the lengths around the vector width.
      "POKE",
      "XPOKE",
      "CALLXXXXXXXXXXXXXXXXXXHIMEM",
      "XXXXXXXXXXXXPEEK",
      "XXXXXXXXXXXXXPEEK",
      "XXXXXXXXXXXXXXPEEK",
      "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXPEEK",
      "PEEKXXXXXXXXXXXXXXXX",
      "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXPRINT @",
      // PRINT with and without "@" after it, where a stretch of the filter ends.
      "PRINT A:PRINT@1,2:PRINT @3,4:PRINT  @5:PRINT`6:PRINT\xA0@:PRINTX@",
      "XXXXXXXXXXXXXXXXXXXXXXXXXXXPRINT@1",
      "XXXXXXXXXXXXXXXXXXXXXXXXXXXPRINT @",
      "XXXXXXXXXXXXXXXXXXXXXXXXXXXXPRINT @",
      "XXXXXXXXXXXPRINT @",
      "XXXXXXXXXXPRINT @",
      "PRIN",
      "PRINT",
      "PRINT ",
  };
  for (const std::string& line : lines) expectSameAsSearching(line);
}

TEST(ScanKeywords, AgreesForEveryKeywordAtEveryPlaceOfShortTexts) {
  // Every position of texts up to three vector widths long, including the overlapping last
  // stretch, in both cases.
  for (const std::string_view keyword : kKeywordTexts) {
    for (std::size_t size = keyword.size(); size <= 100; ++size) {
      for (std::size_t at = 0; at + keyword.size() <= size; ++at) {
        std::string text(size, 'x');
        text.replace(at, keyword.size(), keyword);
        expectSameAsSearching(text);
        for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        expectSameAsSearching(text);
      }
    }
  }
}

TEST(ScanKeywords, AgreesOnEveryLineOfTheCorpus) {
  const std::filesystem::path corpus = RIVLET_CORPUS_DIR;
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const std::string bytes = testing::readFileBytes(entry.path());
    std::size_t start = 0;
    while (start < bytes.size()) {
      auto end = bytes.find_first_of("\r\n", start);
      if (end == std::string::npos) end = bytes.size();
      const std::string_view line = std::string_view(bytes).substr(start, end - start);
      expectSameAsSearching(std::string(line));
      expectSameAsSearching(upperText(line));
      start = end + 1;
    }
  }
}

TEST(ScanKeywords, FindsNoKeywordThatTheBytesAfterTheTextWouldComplete) {
  for (const std::string_view keyword : kKeywordTexts) {
    for (std::size_t cut = 1; cut < keyword.size(); ++cut) {
      for (std::size_t lead = 0; lead <= 40; ++lead) {
        const std::string text = std::string(lead, 'x') + std::string(keyword.substr(0, cut));
        expectSameAsSearching(text, keyword.substr(cut));
      }
    }
  }
}

// Former bugs
TEST(ScanKeywords, FormerBugs) {
  // A pair that begins one keyword ("MA" of MAXRAM) was taken as a match of the first two
  // bytes of another with the same first byte (MID$).
  expectSameAsSearching("DIMAD$(9)");
}

}  // namespace
}  // namespace rivlet
