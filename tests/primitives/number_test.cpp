/*
 * Pins down how numbers are written as text, read from text, rounded to whole numbers and divided
 * as whole numbers. Most cases are tables of an input and its exact result, chosen at the edges:
 * the last value before a change of form, ties in rounding, and values beyond the range of the
 * result. Decimal input that is too large gives the largest single, while a based number too wide
 * for 64 bits raises a fault instead.
 */
#include "primitives/number.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "primitives/fault.h"

namespace rivlet {
namespace {

TEST(NumberText, WritesSevenSignificantDigitsInPlainOrExponentForm) {
  struct Row {
    double value;
    const char* text;
  };
  // A number that is not negative gets a blank where the minus sign would stand. Plain form needs
  // the rounded digits to fit in seven places: .0123 fits, but .01234567 would take eight decimals
  // and becomes 1.234567E-02. Likewise 9999999 stays plain and 10000000 does not. Infinity is
  // written as the largest single.
  const Row rows[] = {
      {0, " 0"},
      {-0.0, " 0"},
      {5, " 5"},
      {-5, "-5"},
      {62340, " 62340"},
      {0.5f, " .5"},
      {-0.5f, "-.5"},
      {-0.25f, "-.25"},
      {100.25f, " 100.25"},
      {1234567, " 1234567"},
      {9999999, " 9999999"},
      {10000000, " 1E+07"},
      {12345678, " 1.234568E+07"},
      {0.001f, " .001"},
      {0.0000001f, " .0000001"},
      {0.00000015f, " 1.5E-07"},
      {0.00000001f, " 1E-08"},
      {1.0f / 3.0f, " .3333333"},
      {2.0f / 3.0f, " .6666667"},
      {0.1234567f, " .1234567"},
      {0.01234567f, " 1.234567E-02"},
      {0.0123f, " .0123"},
      {44.5, " 44.5"},
      {FLT_MAX, " 3.402823E+38"},
      {-FLT_MAX, "-3.402823E+38"},
      {1e6, " 1000000"},
      {9999999.6, " 1E+07"},  // rounding carries into a new leading digit
      {std::numeric_limits<double>::infinity(), " 3.402823E+38"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(numberText(row.value), row.text);
  }
}

TEST(ParseNumber, ReadsTheNumberAtTheStart) {
  struct Row {
    const char* text;
    float value;
  };
  // Reading stops at the first character that cannot continue the number, and what was read so far
  // counts: 1E+-2 is 1, and text with no number at its start is 0. Blanks between decimal digits
  // are skipped, so " 1 2" is 12. Based numbers are 64-bit patterns with a sign, which makes
  // sixteen hexadecimal Fs -1.
  const Row rows[] = {
      {"", 0},
      {"ABC", 0},
      {"12AB", 12},
      {" - 3 . 5", -3.5f},
      {"5-3", 5},
      {"1.2.3", 1.2f},
      {"--5", 0},
      {"1E", 1},
      {"E5", 0},
      {"&H1F", 31},
      {"&h1f", 31},
      {"&O17", 15},
      {"&B101", 5},
      {"&H", 0},
      {"& H1", 0},
      {"-&H10", 0},
      {"62340)", 62340},
      {"15E-3", 0.015f},
      {".5E-3", 0.0005f},
      {"15E3", 15000},
      {" 1 2", 12},
      {"1 E 2", 100},
      {"\t7", 7},
      {"+4", 4},
      {"1D2", 100},
      {"1e+2", 100},
      {"1E2+3", 100},
      {"1E+-2", 1},
      {"1E2.5", 100},
      {"1E2E3", 100},
      {"0.0", 0},
      {"-0", 0},
      {"00057000", 57000},
      {"057000", 57000},
      {"&HFFFF", 65535},
      {"&HFFFFFFFFFFFFFFFF", -1},
      {"&H0000000000000000001", 1},  // leading zeros do not count toward the limit
      {"&HG", 0},
      {"&Q1", 0},
      {"&H1 2", 1},  // blanks are not skipped in a based number
      {"&O1777777777777777777777", -1},
      {"16777217", 16777216},  // rounded to single precision
      {"1E40", FLT_MAX},
      {"-1E40", -FLT_MAX},
      {"1E-60", 0},
      {".", 0},
      {"1E0000000000000000000000002", 100},  // leading exponent zeros are skipped
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(parseNumber(row.text), row.value);
  }
}

TEST(ParseNumber, ExponentTakesAtMostEighteenDigits) {
  // The 19th significant exponent digit ends the number: 1E followed by eighteen nines is huge.
  EXPECT_EQ(parseNumber("1E999999999999999999"), FLT_MAX);
  // A huge negative exponent goes to zero, where the positive one above stops at the largest
  // single.
  EXPECT_EQ(parseNumber("1E-999999999999999999"), 0);
  // The zeros before the 1 carry no weight: 5 times ten to the first is 50.
  EXPECT_EQ(parseNumber("5E0000001"), 50);
}

TEST(ParseNumber, VeryLongDigitRunsStayExact) {
  const std::string longRun = "1" + std::string(5000, '0');
  EXPECT_EQ(parseNumber(longRun), FLT_MAX);
  const std::string longFraction = "0." + std::string(5000, '0') + "1";
  EXPECT_EQ(parseNumber(longFraction), 0);
  // Just above the half-way point between 1 and the next single: rounds up only through the
  // digit far behind.
  const std::string halfway = "1.000000059604644775390625" + std::string(300, '0') + "1";
  // The next single after 1 is 1 + 2^-23, so the half-way point is 1 + 2^-24, the decimal written
  // out above. Dropping the far digit would turn this into the tie tested below.
  EXPECT_EQ(parseNumber(halfway), std::nextafter(1.0f, 2.0f));
  EXPECT_EQ(parseNumber("1.000000059604644775390625"), 1.0f);  // a tie goes to even
}

TEST(ParseNumber, BasedNumbersBeyondSixtyFourBitsAreFaultSix) {
  for (const char* text : {"&H11111111111111111",
                           "&B1"
                           "0000000000000000000000000000000000000000000000000000000000000000",
                           "&O12345670123456701234567", "&O2000000000000000000000"}) {
    SCOPED_TRACE(text);
    try {
      parseNumber(text);
      FAIL() << "no fault";
    } catch (const Fault& fault) {
      EXPECT_EQ(fault.code(), 6);
    }
  }
  // This is 8^21, or 2^63, which still fits in 64 bits but sets the top one, so it reads as -2^63.
  // The last row above, twice as large, needs a 65th bit.
  EXPECT_EQ(parseNumber("&O1000000000000000000000"), std::ldexp(1.0f, 63) * -1);
}

TEST(RoundToWhole, HalvesGoToTheEvenNeighbour) {
  struct Row {
    double value;
    Whole whole;
  };
  // Values beyond the range stop at its nearest end; the last row is 2^63, just one more than the
  // largest whole number.
  const Row rows[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {12.5, 12},
      {13.5, 14},
      {-0.4, 0},
      {1e30, std::numeric_limits<Whole>::max()},
      {-1e30, std::numeric_limits<Whole>::min()},
      {9223372036854775808.0, std::numeric_limits<Whole>::max()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(roundToWhole(row.value), row.whole);
  }
}

TEST(WholeDivision, TruncatesTowardZeroAfterRounding) {
  EXPECT_EQ(wholeQuotient(-7, 2), -3);
  EXPECT_EQ(wholeRemainder(-7, 2), -1);
  // Truncation gives -1 where rounding down would give -2, and the remainder keeps the sign of the
  // dividend: -1 * 40 - 1 is -41.
  EXPECT_EQ(wholeQuotient(-41, 40), -1);
  EXPECT_EQ(wholeRemainder(-41, 40), -1);
  // 79.5 is rounded to 80 before the division; dividing first would give 1.
  EXPECT_EQ(wholeQuotient(79.5, 40), 2);
  EXPECT_EQ(wholeRemainder(79.5, 40), 0);
  EXPECT_EQ(wholeQuotient(999, 40), 24);
  EXPECT_EQ(wholeRemainder(999, 40), 39);
  EXPECT_EQ(wholeQuotient(65536, 256), 256);
  // 1e30 is first cut to 2^63 - 1, whose quotient is 2^55 - 1. A double cannot hold that many
  // digits, so the literal rounds to 2^55 and the comparison holds only to the precision of a
  // double.
  EXPECT_EQ(wholeQuotient(1e30, 256), 36028797018963967.0);
}

}  // namespace
}  // namespace rivlet
