#include "scan/keyword_scanner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rules/rules.h"
#include "support/reference_places.h"
#include "support/test_support.h"

namespace rivlet {
namespace {

using scan::KeywordPlace;
using scan::KeywordScanner;
using scan::ScanPath;

// A scanner with the list it was built from, which must outlive it.
struct Scanner {
  explicit Scanner(std::vector<std::string> list) : texts(std::move(list)) {
    for (const std::string& text : texts) keywords.emplace_back(text);
    scanner = std::make_unique<KeywordScanner>(keywords);
  }
  std::vector<std::string> texts;
  std::vector<std::string_view> keywords;
  std::unique_ptr<KeywordScanner> scanner;
};

std::string shown(const std::vector<KeywordPlace>& places) {
  std::string out;
  for (const KeywordPlace& place : places) {
    out += std::to_string(place.position) + ":" + std::to_string(place.keyword) + " ";
  }
  return out;
}

// Every path the machine has finds what the reference finds.
void expectAgrees(const Scanner& s, std::string_view text) {
  const std::vector<KeywordPlace> expected = scan::referencePlaces(s.keywords, text);
  std::vector<KeywordPlace> found = {{7, 7}};  // what was there before is replaced
  for (const ScanPath path : {ScanPath::kPlain, ScanPath::kVector}) {
    if (!scan::pathAvailable(path)) continue;
    s.scanner->findPlaces(text, found, path);
    ASSERT_EQ(found, expected) << "path " << static_cast<int>(path) << " in «"
                               << testing::visible(text) << "»\n  found:    " << shown(found)
                               << "\n  expected: " << shown(expected);
  }
}

std::vector<std::string> rulesKeywords() {
  return {rules::kScannedKeywords.begin(), rules::kScannedKeywords.end()};
}

// The keywords of the Model 100's token table, read where the project keeps its shared data;
// none when it is not there.
std::vector<std::string> modelHundredKeywords() {
  std::ifstream in(RIVLET_TOKENS_CSV);
  std::vector<std::string> keywords;
  std::string row;
  std::getline(in, row);  // the header
  while (std::getline(in, row)) {
    if (!row.empty() && row.back() == '\r') row.pop_back();
    const std::size_t comma = row.rfind(',');
    if (comma != std::string::npos && comma + 1 < row.size())
      keywords.push_back(row.substr(comma + 1));
  }
  return keywords;
}

// Lists that the rules' own keywords do not try: every length the scanner allows, keywords that
// share their first four bytes (and more), one that is the start of another, one-byte keywords.
const std::vector<std::vector<std::string>>& otherLists() {
  static const std::vector<std::vector<std::string>> lists = {
      {"IF", "TO", "ON", "FOR", "LET", "GOTO", "NEXT", "PRINT", "GOSUB", "RETURN", "RESTORE",
       "KEY STOP", "RANDOMIZ", "LINEINPU"},
      {"KEY OFF", "KEY ON", "KEY STOP", "KEYS", "KEY(", "KEY", "PRINT@", "PRINT @", "PRINTER",
       "PRINT#", "PRINT", "PRIN"},
      {"+", "-", "*", "/", "^", "=", ">", "<", "'", "\\", ":", "\"", "@", "$"},
      {"ELSE", "LSE", "SE", "E", "EE", "EEE", "ELSEELSE"},
      {"A", "AA", "B@", "@B", "1", "12", "123", "\x80", "\xFF\xFE", "ZZZZZZZZ"},
      // Longer than the first word a place is compared in, one a start of another.
      {"SOUND OFF", "SOUND OF", "SOUND ON", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO", "ELSEELSEE",
       "ELSEELSEELSEELSE", "E"},
  };
  return lists;
}

// Texts over the bytes of the keywords in both cases, the bytes that differ from them only in
// the case bit, blanks, zeros and bytes above 127, with keywords put in at random places.
std::vector<std::string> randomTexts(const Scanner& s, std::uint32_t seed, int count) {
  std::string alphabet(" \0\x80\xFF:,", 6);
  for (const std::string& keyword : s.texts) {
    for (const char c : keyword) {
      alphabet += c;
      alphabet += static_cast<char>(c ^ 0x20);
    }
  }
  testing::TestRandom next(seed);
  std::vector<std::string> texts;
  for (int round = 0; round < count; ++round) {
    // Mostly short texts, which the scanner reads from a copy; some past its steps.
    std::string text(next() % 4 == 0 ? next() % 400 : next() % 90, ' ');
    for (char& c : text) c = alphabet[next() % alphabet.size()];
    const std::size_t inserted = text.empty() ? 0 : next() % 6;
    for (std::size_t i = 0; i < inserted; ++i) {
      std::string keyword = s.texts[next() % s.texts.size()];
      if (next() % 2 == 0) keyword = testing::upperCopy(keyword);
      if (next() % 2 == 0) {
        for (char& c : keyword) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      }
      const std::size_t at = next() % text.size();
      text.replace(at, std::min(keyword.size(), text.size() - at),
                   keyword.substr(0, text.size() - at));
    }
    texts.push_back(text);
  }
  return texts;
}

TEST(KeywordScanner, AgreesWithTheReferenceOnRandomTexts) {
  std::vector<std::vector<std::string>> lists = otherLists();
  lists.push_back(rulesKeywords());
  // Keywords added to the rules' list are found like the others.
  std::vector<std::string> added = rulesKeywords();
  added.insert(added.end(), {"PRESET", "FILES", "KEY STOP"});
  lists.push_back(added);
  const std::vector<std::string> modelHundred = modelHundredKeywords();
  if (!modelHundred.empty()) lists.push_back(modelHundred);
  std::uint32_t seed = 1;
  for (const std::vector<std::string>& list : lists) {
    Scanner s(list);
    SCOPED_TRACE(std::to_string(list.size()) + " keywords, the first " + list.front());
    for (const std::string& text : randomTexts(s, seed++, 3000)) expectAgrees(s, text);
  }
  if (modelHundred.empty()) GTEST_SKIP() << "no token table at " << RIVLET_TOKENS_CSV;
}

TEST(KeywordScanner, FindsEveryKeywordAtEveryPlaceOfTextsAroundItsSteps) {
  for (const std::vector<std::string>& list :
       {rulesKeywords(), otherLists()[1], otherLists()[5]}) {
    Scanner s(list);
    for (const std::string& keyword : list) {
      for (std::size_t size = keyword.size(); size <= 150; size += 1 + size / 40) {
        for (std::size_t at = 0; at + keyword.size() <= size; ++at) {
          std::string text(size, 'x');
          text.replace(at, keyword.size(), keyword);
          expectAgrees(s, text);
          // Cut off by the text's end: the bytes that would complete it are not the text's.
          expectAgrees(s, std::string_view(text).substr(0, at + keyword.size() - 1));
        }
      }
    }
  }
}

TEST(KeywordScanner, AgreesOnTheCorpusLinesAndWholeFiles) {
  const std::filesystem::path corpus = RIVLET_CORPUS_DIR;
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  const Scanner rules(rulesKeywords());
  const std::vector<std::string> modelHundred = modelHundredKeywords();
  std::unique_ptr<Scanner> tokens;
  if (!modelHundred.empty()) tokens = std::make_unique<Scanner>(modelHundred);
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    SCOPED_TRACE(entry.path().filename().string());
    const std::string bytes = testing::readFileBytes(entry.path());
    // A whole file, as the program scans a block of its read buffer.
    expectAgrees(rules, bytes);
    if (tokens) expectAgrees(*tokens, bytes);
    std::size_t start = 0;
    while (start < bytes.size()) {
      std::size_t end = bytes.find_first_of("\r\n", start);
      if (end == std::string::npos) end = bytes.size();
      const std::string_view line = std::string_view(bytes).substr(start, end - start);
      expectAgrees(rules, line);
      expectAgrees(rules, testing::upperCopy(line));
      start = end + 1;
    }
  }
}

TEST(KeywordScanner, RefusesListsItCannotScanFor) {
  struct Row {
    const char* name;
    std::vector<std::string_view> keywords;
    bool refused;
  };
  const Row rows[] = {
      {"two keywords", {"PRINT@", "CALL"}, false},
      {"eight bytes", {"ABCDEFGH"}, false},
      {"nine bytes", {"ABCDEFGHI"}, false},
      {"sixteen bytes", {"ABCDEFGHIJKLMNOP"}, false},
      {"seventeen bytes", {"ABCDEFGHIJKLMNOPQ"}, true},
      {"an empty keyword", {""}, true},
      {"small letters", {"Call"}, true},
      {"a zero byte", {std::string_view("A\0B", 3)}, true},
      {"255 keywords", std::vector<std::string_view>(255, "A"), false},
      {"256 keywords", std::vector<std::string_view>(256, "A"), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(!KeywordScanner::refusal(row.keywords).empty(), row.refused);
    if (row.refused) {
      EXPECT_THROW(KeywordScanner{row.keywords}, std::invalid_argument);
    } else {
      EXPECT_NO_THROW(KeywordScanner{row.keywords});
    }
  }
}

TEST(KeywordScanner, ThePlainPathIsAlwaysThere) {
  EXPECT_TRUE(scan::pathAvailable(ScanPath::kPlain));
  EXPECT_TRUE(scan::pathAvailable(scan::bestPath()));
#if defined(RIVLET_NO_VECTOR)
  EXPECT_FALSE(scan::pathAvailable(ScanPath::kVector));
#endif
}

}  // namespace
}  // namespace rivlet
