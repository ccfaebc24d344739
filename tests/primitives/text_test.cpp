/*
 * Checks the text primitives: searching with and without a start, searching a text as if it were
 * in upper case, cutting from the left or right, and repeating a character. Most tests walk a
 * table of rows, each under a trace that names it, so a failing row doesn't hide the ones after
 * it. The upper-case search is compared with `findText` on an upper-cased copy instead, so that
 * comparison relies on what the `findText` table pins down.
 */
#include "primitives/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "primitives/fault.h"
#include "support/test_support.h"

namespace rivlet {
namespace {

using testing::faultCodeOf;
using testing::visible;

// The ends of the range, used as starts and counts: arithmetic on them, such as kMin - 1 or kMax +
// 1, would overflow.
constexpr Whole kMin = std::numeric_limits<Whole>::min();
constexpr Whole kMax = std::numeric_limits<Whole>::max();

TEST(FindText, EdgesOfStartPatternAndText) {
  struct Row {
    Whole start;
    std::string text;
    std::string pattern;
    // Counted from 1 at the beginning of the text, not from `start`; 0 means no match. "BC" in
    // "ABCABC" from 3 gives 5.
    Whole position;
  };
  const Row rows[] = {
      {1, "", "", 0},
      {1, "", "A", 0},
      {0, "", "", 0},
      {5, "", "", 0},
      {0, "ABCABC", "B", 2},   // a start of 0 searches from 1
      {-7, "ABCABC", "B", 2},  // so does a negative one
      {0, "ABC", "", 0},       // but not for an empty pattern
      {-1, "ABC", "", 0},
      {1, "ABC", "", 1},  // an empty pattern within the text: the start itself
      {2, "ABC", "", 2},
      {3, "ABC", "", 3},
      {4, "ABC", "", 0},  // length plus one is past the end, empty pattern or not
      {4, "ABC", "C", 0},
      {99, "ABC", "A", 0},
      {1, "ABC", "ABC", 1},
      {1, "ABC", "ABCD", 0},  // does not fit
      {2, "ABC", "ABC", 0},
      {2, "ABC", "BC", 2},
      {3, "ABC", "BC", 0},
      {1, "ABCABC", "BC", 2},
      {3, "ABCABC", "BC", 5},  // first occurrence at or after the start
      {5, "ABCABC", "BC", 5},
      {6, "ABCABC", "BC", 0},
      {1, "abc", "B", 0},  // case matters
      {1, "PRINT @5", "PRINT@", 0},
      {1, std::string("A\0B", 3), std::string("\0B", 2), 2},  // NUL is an ordinary byte
      {1, "\x80\xFF", "\xFF", 2},
      {1, "AAA", "AA", 1},
      {2, "AAA", "AA", 2},
      {kMin, "ABC", "C", 3},
      {kMin, "ABC", "", 0},
      {kMax, "ABC", "", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("start " + std::to_string(row.start) + " in «" + visible(row.text) + "» for «" +
                 visible(row.pattern) + "»");
    EXPECT_EQ(findText(row.start, row.text, row.pattern), row.position);
  }
}

TEST(FindText, WithoutStartSearchesFromOne) {
  EXPECT_EQ(findText("ABCABC", "C"), 3);
  EXPECT_EQ(findText("ABC", ""), 1);
  EXPECT_EQ(findText("", ""), 0);
  EXPECT_EQ(findText("ABC", "X"), 0);
}

TEST(FindInUpperCase, AgreesWithFindTextInTheUpperCaseCopy) {
  // Every start in texts around the vector width, with the bytes that differ from a letter
  // only in the case bit, and patterns of capitals, other bytes and both.
  const std::string alphabet = std::string("pPoOkKeE@` \x60\xD0\xF0:\x1A$\0", 18);
  // "``" must not match "@@": 0x60 and 0x40 differ only in bit 0x20, yet neither is a letter. The
  // same goes for 0xD0 and 0xF0, and for a zero byte and a blank.
  const std::vector<std::string> patterns = {
      "POKE", "PRINT @", "@", "P", "E$", "PO", "``", "KEY OFF", std::string("\0P", 2), "\xD0O"};
  testing::TestRandom next(7);
  for (int round = 0; round < 3000; ++round) {
    std::string text(next() % 40, ' ');
    for (char& c : text) c = alphabet[next() % alphabet.size()];
    const std::string& pattern = patterns[next() % patterns.size()];
    // Random bytes seldom spell a longer pattern, so some rounds plant one. The size check keeps
    // the unsigned subtraction from wrapping, and the + 1 allows the last place: 10 bytes and a
    // pattern of 4 give offsets 0 to 6.
    if (next() % 3 == 0 && text.size() >= pattern.size()) {
      text.replace(next() % (text.size() - pattern.size() + 1), pattern.size(), pattern);
    }
    const std::string upper = testing::upperCopy(text);
    // Runs from below the first position to one past the last, -1 to 4 for three bytes. The cast
    // keeps the comparison signed; against an unsigned size, -1 would count as huge and end the
    // loop at once.
    for (Whole start = -1; start <= static_cast<Whole>(text.size()) + 1; ++start) {
      ASSERT_EQ(findInUpperCase(start, text, pattern), findText(start, upper, pattern))
          << "start " << start << " in «" << visible(text) << "» for «" << visible(pattern) << "»";
    }
  }
  EXPECT_EQ(findInUpperCase("10 print@5", "PRINT@"), 4);
  EXPECT_EQ(findInUpperCase("ABC", ""), 1);
  EXPECT_EQ(findInUpperCase("", ""), 0);
}

TEST(LeftAndRightText, CountIsClipped) {
  struct Row {
    std::string text;
    Whole count;
    std::string left;
    std::string right;
  };
  const Row rows[] = {
      {"ABC", -1, "", ""},      {"ABC", -100, "", ""},       {"ABC", 0, "", ""},
      {"ABC", 1, "A", "C"},     {"ABC", 2, "AB", "BC"},      {"ABC", 3, "ABC", "ABC"},
      {"ABC", 4, "ABC", "ABC"}, {"ABC", 1000, "ABC", "ABC"}, {"", 1, "", ""},
      {"", -1, "", ""},         {"ABC", kMin, "", ""},       {"ABC", kMax, "ABC", "ABC"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("«" + row.text + "» count " + std::to_string(row.count));
    EXPECT_EQ(leftText(row.text, row.count), row.left);
    EXPECT_EQ(rightText(row.text, row.count), row.right);
  }
}

TEST(RepeatChar, CountBelowOneIsEmptyAndCodeKeepsItsLowEightBits) {
  struct Row {
    Whole count;
    // Only the low eight bits count: 256 + 66 gives 66, "B", and -1 gives 0xFF.
    Whole code;
    std::string text;
  };
  const Row rows[] = {
      {-5, 65, ""},
      {0, 65, ""},
      {1, 65, "A"},
      {3, 32, "   "},
      {2, 0, std::string(2, '\0')},
      {2, 255, "\xFF\xFF"},
      {2, 256 + 66, "BB"},
      {2, -1, "\xFF\xFF"},
      {kMin, 65, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.count) + " of " + std::to_string(row.code));
    EXPECT_EQ(repeatChar(row.count, row.code), row.text);
  }
  // A large count is not cut short; only the length is compared.
  EXPECT_EQ(repeatChar(100000, 'x').size(), 100000u);
}

}  // namespace
}  // namespace rivlet
