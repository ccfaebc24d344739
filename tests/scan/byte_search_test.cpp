#include "scan/byte_search.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "support/test_support.h"

namespace rivlet {
namespace {

using scan::ScanPath;

// Every path the machine has gives what the plain path gives, for each start in `text` (so
// every length and alignment of the rest is looked at).
template <std::size_t N>
void expectPathsAgree(std::string_view text, const std::array<char, N>& wanted) {
  for (std::size_t from = 0; from <= text.size(); ++from) {
    const char* data = text.data() + from;
    const std::size_t size = text.size() - from;
    const std::size_t plain = scan::findFirstOf(data, size, wanted, ScanPath::kPlain);
    if (!scan::pathAvailable(ScanPath::kVector)) continue;
    ASSERT_EQ(scan::findFirstOf(data, size, wanted, ScanPath::kVector), plain)
        << "from " << from << " in «" << testing::visible(text) << "»";
  }
}

// The plain path against the rule itself: the first of the bytes, or the size.
TEST(FindFirstOf, ThePlainPathFindsTheFirstOfTheBytes) {
  const std::array<char, 3> wanted = {':', 'T', '\0'};
  const struct {
    std::string_view text;
    std::size_t expected;
  } rows[] = {
      {"", 0}, {"abc", 3}, {":", 0}, {"ab:T", 2}, {"abT:", 2}, {std::string_view("a\0T", 3), 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::visible(row.text));
    EXPECT_EQ(scan::findFirstOf(row.text.data(), row.text.size(), wanted, ScanPath::kPlain),
              row.expected);
  }
}

// Lengths around the sixty-four- and sixteen-byte steps of the vector path, the hit at every
// place, a later hit that must not be taken first, bytes above 127 and zeros.
TEST(FindFirstOf, BothPathsAgreeAtEveryPlaceAndLength) {
  const std::array<char, 3> wanted = {':', 'T', 'E'};
  for (std::size_t size = 0; size <= 150; ++size) {
    for (std::size_t hit = 0; hit <= size; ++hit) {
      std::string text(size, 'a');
      if (hit < size) text[hit] = wanted[hit % 3];
      if (hit + 3 < size) text[hit + 3] = 'T';
      const std::size_t plain = scan::findFirstOf(text.data(), size, wanted, ScanPath::kPlain);
      ASSERT_EQ(plain, hit < size ? hit : size) << "size " << size << " hit " << hit;
      if (!scan::pathAvailable(ScanPath::kVector)) continue;
      ASSERT_EQ(scan::findFirstOf(text.data(), size, wanted, ScanPath::kVector), plain)
          << "size " << size << " hit " << hit;
    }
  }
  expectPathsAgree(std::string_view("ab\0c\xff\x80:", 7), std::array<char, 1>{'\0'});
  expectPathsAgree(std::string_view("ab\0c\xff\x80:", 7), std::array<char, 1>{'\x80'});
}

TEST(FindFirstOf, BothPathsAgreeOnRandomText) {
  std::mt19937 random(8201);
  // Few distinct bytes, so that hits come at all distances.
  const std::string_view alphabet("\r\n\"':ERMDAabz\x1a\xff", 15);
  for (int round = 0; round < 200; ++round) {
    std::string text(std::uniform_int_distribution<int>(0, 300)(random), ' ');
    for (char& c : text) {
      c = random() % 4 == 0 ? alphabet[random() % alphabet.size()] : 'x';
    }
    expectPathsAgree(text, std::array<char, 2>{'\r', '\n'});
    expectPathsAgree(text, std::array<char, 6>{'"', '\'', 'R', 'r', 'D', 'd'});
  }
}

TEST(FindFirstOf, BothPathsAgreeOnTheCorpus) {
  const std::filesystem::path corpus = RIVLET_CORPUS_DIR;
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    SCOPED_TRACE(entry.path().filename().string());
    const std::string bytes = testing::readFileBytes(entry.path());
    // The first kilobyte from every start, the rest from a few: the steps are what matters.
    expectPathsAgree(std::string_view(bytes).substr(0, 1024), std::array<char, 2>{'\r', '\n'});
    for (std::size_t from = 0; from < bytes.size(); from += 997) {
      const std::string_view rest = std::string_view(bytes).substr(from);
      for (const auto& wanted : {std::array<char, 2>{'\r', '\n'}, std::array<char, 2>{'"', ':'}}) {
        const std::size_t plain =
            scan::findFirstOf(rest.data(), rest.size(), wanted, ScanPath::kPlain);
        if (!scan::pathAvailable(ScanPath::kVector)) continue;
        ASSERT_EQ(scan::findFirstOf(rest.data(), rest.size(), wanted, ScanPath::kVector), plain)
            << "from " << from;
      }
    }
  }
}

}  // namespace
}  // namespace rivlet
