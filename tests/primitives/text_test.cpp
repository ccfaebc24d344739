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

constexpr Whole kMin = std::numeric_limits<Whole>::min();
constexpr Whole kMax = std::numeric_limits<Whole>::max();

TEST(FindText, EdgesOfStartPatternAndText) {
  struct Row {
    Whole start;
    std::string text;
    std::string pattern;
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
  const std::vector<std::string> patterns = {
      "POKE", "PRINT @", "@", "P", "E$", "PO", "``", "KEY OFF", std::string("\0P", 2), "\xD0O"};
  testing::TestRandom next(7);
  for (int round = 0; round < 3000; ++round) {
    std::string text(next() % 40, ' ');
    for (char& c : text) c = alphabet[next() % alphabet.size()];
    const std::string& pattern = patterns[next() % patterns.size()];
    if (next() % 3 == 0 && text.size() >= pattern.size()) {
      text.replace(next() % (text.size() - pattern.size() + 1), pattern.size(), pattern);
    }
    const std::string upper = upperText(text);
    for (Whole start = -1; start <= static_cast<Whole>(text.size()) + 1; ++start) {
      ASSERT_EQ(findInUpperCase(start, text, pattern), findText(start, upper, pattern))
          << "start " << start << " in «" << visible(text) << "» for «" << visible(pattern) << "»";
    }
  }
  EXPECT_EQ(findInUpperCase("10 print@5", "PRINT@"), 4);
  EXPECT_EQ(findInUpperCase("ABC", ""), 1);
  EXPECT_EQ(findInUpperCase("", ""), 0);
}

TEST(MidText, WithCount) {
  struct Row {
    std::string text;
    Whole start;
    Whole count;
    std::string piece;
  };
  const Row rows[] = {
      {"ABC", 1, 1, "A"},
      {"ABC", 2, 1, "B"},
      {"ABC", 1, 3, "ABC"},
      {"ABC", 2, 99, "BC"},  // cut to what remains
      {"ABC", 3, 1, "C"},
      {"ABC", 4, 1, ""},  // past the end
      {"ABC", 99, 5, ""},
      {"ABC", 1, 0, ""},
      {"ABC", 2, -1, ""},
      {"ABC", 0, 2, "A"},  // as if the text went on to the left
      {"ABC", 0, 1, ""},
      {"ABC", -1, 3, "A"},
      {"ABC", -1, 5, "ABC"},
      {"ABC", -5, 2, ""},
      {"ABC", -5, 9, "ABC"},
      {"", 1, 1, ""},
      {"", 0, 5, ""},
      {std::string("A\0C", 3), 2, 1, std::string("\0", 1)},
      // The extremes a whole number made by rounding can take.
      {"ABC", kMin, 5, ""},
      {"ABC", kMin, kMax, ""},
      {"ABC", 2, kMax, "BC"},
      {"ABC", kMax, 1, ""},
      {"ABC", 1, kMin, ""},
      // Former bugs: the stretch to the left was worked out with an overflowing subtraction.
      {"ABC", -(Whole{1} << 62), -(Whole{1} << 62) - 2, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("«" + visible(row.text) + "» from " + std::to_string(row.start) + " count " +
                 std::to_string(row.count));
    EXPECT_EQ(midText(row.text, row.start, row.count), row.piece);
  }
}

TEST(MidText, WithoutCount) {
  struct Row {
    std::string text;
    Whole start;
    std::string piece;
  };
  const Row rows[] = {
      {"ABC", 1, "ABC"}, {"ABC", 2, "BC"},     {"ABC", 3, "C"},    {"ABC", 4, ""},
      {"ABC", 99, ""},   {"ABC", 0, "ABC"},    {"ABC", -3, "ABC"}, {"", 1, ""},
      {"", 0, ""},       {"ABC", kMin, "ABC"}, {"ABC", kMax, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("«" + row.text + "» from " + std::to_string(row.start));
    EXPECT_EQ(midText(row.text, row.start), row.piece);
  }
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

TEST(TrimText, RemovesSpacesOnlyAndKeepsTabs) {
  struct Row {
    std::string text;
    std::string left;
    std::string right;
  };
  const Row rows[] = {
      {"", "", ""},
      {"   ", "", ""},
      {"A", "A", "A"},
      {"  A  ", "A  ", "  A"},
      {" A B ", "A B ", " A B"},
      {"\tA\t", "\tA\t", "\tA\t"},      // tabs stay
      {" \tA\t ", "\tA\t ", " \tA\t"},  // a tab stops the run of spaces
      {"\r A \n", "\r A \n", "\r A \n"},
      {std::string(" \0 ", 3), std::string("\0 ", 2), std::string(" \0", 2)},
      {"\xA0"
       "A\xA0",
       "\xA0"
       "A\xA0",
       "\xA0"
       "A\xA0"},  // not a space in any character set here
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("«" + visible(row.text) + "»");
    EXPECT_EQ(trimLeft(row.text), row.left);
    EXPECT_EQ(trimRight(row.text), row.right);
  }
}

TEST(UpperText, ChangesOnlyTheLettersAToZ) {
  struct Row {
    std::string text;
    std::string upper;
  };
  const Row rows[] = {
      {"", ""},
      {"abcxyz", "ABCXYZ"},
      {"ABC", "ABC"},
      {"`{@[", "`{@["},  // the neighbours of the two letter ranges
      {"print@5,a$", "PRINT@5,A$"},
      {"\xE1\xFA\xC1\x80\xFF", "\xE1\xFA\xC1\x80\xFF"},  // 128 and above stay, even 0x80|'a'
      {std::string("a\0b", 3), std::string("A\0B", 3)},
      {"call himem:peek(1):poke 2", "CALL HIMEM:PEEK(1):POKE 2"},  // longer than eight bytes
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("«" + visible(row.text) + "»");
    EXPECT_EQ(upperText(row.text), row.upper);
  }
}

TEST(UpperText, EveryByteAtEveryAlignmentKeepsTheLength) {
  std::string all;
  for (int code = 0; code < 256; ++code) all += static_cast<char>(code);
  for (std::size_t shift = 0; shift < 9; ++shift) {
    const std::string text = std::string(shift, 'q') + all + all;
    SCOPED_TRACE(shift);
    const std::string upper = upperText(text);
    ASSERT_EQ(upper.size(), text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      const auto expected = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      ASSERT_EQ(upper[i], expected) << "byte " << static_cast<int>(c) << " at " << i;
    }
  }
}

TEST(UpperText, IntoReusesStorageOfAnyLength) {
  std::string out = "a much longer text that was there before";
  upperTextInto("ab", out);
  EXPECT_EQ(out, "AB");
  upperTextInto("", out);
  EXPECT_EQ(out, "");
}

TEST(CharText, GivesOneCharacterForCodesZeroTo255) {
  struct Row {
    Whole code;
    std::string text;
  };
  const Row rows[] = {
      {0, std::string(1, '\0')}, {7, "\a"}, {65, "A"}, {127, "\x7F"}, {128, "\x80"}, {255, "\xFF"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(charText(row.code), row.text);
  }
}

TEST(CharText, CodeOutsideZeroTo255IsFaultFive) {
  for (const Whole code : {Whole{-1}, Whole{256}, Whole{-256}, Whole{65} + 256, kMin, kMax}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(faultCodeOf([&] { charText(code); }), fault_code::kIllegalArgument);
  }
}

TEST(CharCode, GivesTheCodeOfTheFirstCharacter) {
  struct Row {
    std::string text;
    Whole code;
  };
  const Row rows[] = {
      {"A", 65},
      {"AB", 65},
      {std::string(1, '\0'), 0},
      {"\x80", 128},
      {"\xFF"
       "A",
       255},
      {" ", 32},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(visible(row.text));
    EXPECT_EQ(charCode(row.text), row.code);
  }
}

TEST(CharCode, EmptyTextIsFaultFive) {
  EXPECT_EQ(faultCodeOf([] { charCode(""); }), fault_code::kIllegalArgument);
}

TEST(RepeatChar, CountBelowOneIsEmptyAndCodeKeepsItsLowEightBits) {
  struct Row {
    Whole count;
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
  EXPECT_EQ(repeatChar(100000, 'x').size(), 100000u);
}

}  // namespace
}  // namespace rivlet
