/*
 * Checks that each run of decimal digits in the code of a statement is looked up in the address
 * table and replaced when the table has a pair for its value. The tests give a table as text and
 * rows of input and expected result; each row gets a harness of its own, so nothing carries over
 * from one row to the next. The table text also covers awkward cases, such as lines without a
 * pair, repeated addresses and numbers that are not whole.
 */
#include "conversions/address_translation.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/line_harness.h"
#include "support/test_support.h"

namespace rivlet::testing {
namespace {

// Wraps the converter's function of the same name, which appends to a ProgramText, so that a row
// can compare plain text. The qualified call reaches that function and not this helper.
Text translateAddresses(std::string_view text, AddressTable& table) {
  ProgramText out;
  rivlet::translateAddresses(CodedStatement(text), table, out);
  return Text(out.text());
}

constexpr const char* kTable = "57000,59000,cell\r\n61000,62500,cell\r\n";

struct Row {
  std::string_view input;
  std::string_view result;
};

// N is deduced from the array, so rows can be added without stating a count.
template <std::size_t N>
void expectTranslations(const std::string& table, const Row (&rows)[N]) {
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("«") + std::string(row.input) + "» with «" + table + "»");
    LineHarness harness(table);
    EXPECT_EQ(translateAddresses(row.input, harness.run.analysis.table), row.result);
  }
}

TEST(TranslateAddresses, WorkedExamples) {
  // The lookup goes by value, so 057000 finds 57000 and loses its leading zero. 57001 has no pair
  // and stays, since a pair stands for one address and not for a range. In -57000 the sign is no
  // part of the run and is kept.
  const Row rows[] = {
      {"POKE 61000,7", "POKE 62500,7"},
      {"A=PEEK(57000)+PEEK(57001)", "A=PEEK(59000)+PEEK(57001)"},
      {"A=PEEK(057000)", "A=PEEK(59000)"},
      {"POKE 1,61000", "POKE 1,62500"},
      {"X1=PEEK(Z)", "X1=PEEK(Z)"},
      {"POKE &HEE00,1", "POKE &HEE00,1"},
      {"A=-57000", "A=-59000"},
      {"", ""},
  };
  expectTranslations(kTable, rows);
}

TEST(TranslateAddresses, TakesEveryRunOfDecimalDigits) {
  // A run ends at the first character that is no digit, whatever stands around it: 57000.61000 is
  // two runs, both replaced, and A57000B has one in the middle of a name. 5700061000 is a single
  // run with a value the table lacks. After DATA only the part behind the colon is code again.
  const Row rows[] = {
      {"61000", "62500"},
      {"57000 61000", "59000 62500"},
      {"57000,61000", "59000,62500"},
      {"0057000", "59000"},
      {"57000.61000", "59000.62500"},
      {"A57000B", "A59000B"},
      {"&H57000", "&H59000"},
      {"5700061000", "5700061000"},
      {"57000E2", "59000E2"},
      // Not code: strings, remarks and data items.
      {"\"57000\"", "\"57000\""},
      {"X 'A 57000", "X 'A 57000"},
      {"REM 57000", "REM 57000"},
      {"DATA 57000:57000", "DATA 57000:59000"},
  };
  expectTranslations(kTable, rows);
}

TEST(TranslateAddresses, LooksUpValuesAndLineNumbersToo) {
  // Nothing tells an address from any other number, so 12.34 becomes 5.6 through the pairs 12,5
  // and 34,6, and the variable X1 becomes X2 through 1,2.
  const Row rows[] = {
      {"ON PEEK(57000) GOTO 100,200", "ON PEEK(59000) GOTO 110,210"},
      {"IF PEEK(57000)=255 THEN 100", "IF PEEK(59000)=255 THEN 110"},
      {"X1=PEEK(Z)", "X2=PEEK(Z)"},
      {"12.34", "5.6"},
  };
  expectTranslations("57000,59000\r\n100,110\r\n200,210\r\n1,2\r\n12,5\r\n34,6\r\n", rows);
}

TEST(TranslateAddresses, ARunOfZerosNeedsARealPairForZero) {
  // In &HF000 the letters end a run, so the digits 000 are looked up as 0 and written back as a
  // single 0, which gives &HF0.
  const Row withPair[] = {
      {"00", "0"},
      {"POKE &HF000,1", "POKE &HF0,1"},
      {"A=PEEK(&HFF00)", "A=PEEK(&HFF0)"},
  };
  expectTranslations("0,0\r\n61000,62500\r\n", withPair);

  // Lines that hold no pair answer no lookup, not even one of 0.
  const Row withoutPair[] = {
      {"00", "00"},
      {"POKE &HF000,1", "POKE &HF000,1"},
  };
  // Each table begins with a line that has no number: a remark, an empty line, blanks or a
  // heading. Were such a line read as the pair 0,0, the zeros above would shrink. The second line
  // shows that the table is otherwise in use.
  const char* const tables[] = {
      "; cells\r\n61000,62500\r\n", "\r\n61000,62500\r\n",          "   \r\n61000,62500\r\n",
      "CELLS\r\n61000,62500\r\n",   " ; remark\r\n61000,62500\r\n",
  };
  for (const char* table : tables) expectTranslations(table, withoutPair);
}

TEST(TranslateAddresses, WritesTheNecAddressAsNumberTextDoes) {
  struct TableRow {
    std::string table;
    std::string_view result;
  };
  // Up to seven digits are written out and 10000000 turns into 1E+07; a fraction has no 0 in front
  // of its point, and &H2000 comes out in decimal as 8192. A translation to 0 is a real result and
  // is written.
  const TableRow rows[] = {
      {"57000,62500.5", "A=PEEK(62500.5)"}, {"57000,10000000", "A=PEEK(1E+07)"},
      {"57000,9999999", "A=PEEK(9999999)"}, {"57000,.5", "A=PEEK(.5)"},
      {"57000,-5", "A=PEEK(-5)"},           {"57000,&H2000", "A=PEEK(8192)"},
      {"57000,-1", "A=PEEK(57000)"},  // -1 cannot be told from an address not in the table
      {"57000,57000", "A=PEEK(57000)"},     {"57000,0", "A=PEEK(0)"},
  };
  for (const TableRow& row : rows) {
    SCOPED_TRACE(row.table);
    LineHarness harness(row.table + "\r\n");
    EXPECT_EQ(translateAddresses("A=PEEK(57000)", harness.run.analysis.table), row.result);
  }
}

TEST(TranslateAddresses, KeepsOnlySinglePrecisionOfALongRun) {
  // 123456789 and 123456790 are the same single-precision number.
  const Row rows[] = {
      {"123456790", "5"},
      {"123456789", "5"},
      {"123456700", "123456700"},
  };
  expectTranslations("123456789,5\r\n", rows);
}

TEST(TranslateAddresses, TheFirstPairOfAnAddressWins) {
  // The 1 put in for 61000 comes from the first pair; the second pair would have given 2.
  const Row rows[] = {{"POKE 61000,1", "POKE 1,1"}};
  expectTranslations("61000,1,first\r\n61000,2,second\r\n", rows);
}

}  // namespace
}  // namespace rivlet::testing
