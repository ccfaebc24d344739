#include "conversions/poke.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "support/line_harness.h"
#include "support/test_support.h"

namespace rivlet::testing {
namespace {

constexpr const char* kTable = "57000,59000\r\n61000,62500\r\n";

std::string pokes(int poke, int peek) { return countsText({{kPoke, poke}, {kPeek, peek}}); }

TEST(ConvertPoke, WorkedExamples) {
  expectConversions(
      kTable,
      {
          {"10 POKE 61000,7", "10 POKE 62500,7", {}, pokes(1, 0)},
          {"20 POKE 61000,0:POKE 61001,0",
           "20 POKE 62500,0:POKE 61001,0",
           {" Line 20 --  POKE 61001,0 -- Translated address could not be found."},
           pokes(1, 0)},
          {"30 POKE A,7",
           "30 POKE A,7",
           {" Line 30 --  POKE A,7 -- Address is not a number, can't translate."},
           pokes(0, 0)},
          // The PEEK has nothing left that its translation did not write.
          {"40 POKE 61000,PEEK(57000)+1", "40 POKE 62500,PEEK(59000)+1", {}, pokes(1, 0)},
          {"50 POKE A,7:POKE 61000,1",
           "50 POKE A,7:POKE 62500,1",
           {" Line 50 --  POKE A,7: -- Address is not a number, can't translate."},
           pokes(1, 0)},
      });
}

// The machine takes -32768 to -1 as 65536 + n: a "-" that begins the address of POKE, PEEK(
// or CALL is looked up that way, and replaced with its digits.
TEST(ConvertPoke, TakesANegativeAddressAsTheMachineDoes) {
  const std::string table = "65450,65128\r\n7,1234\r\n32768,100\r\n";
  auto notFound = [](std::string_view statement) {
    return " Line 10 --  " + std::string(statement) + " -- Translated address could not be found.";
  };
  expectConversions(
      table,
      {
          {"10 POKE-86,0", "10 POKE65128,0", {}, pokes(1, 0)},
          {"10 POKE -86,0", "10 POKE 65128,0", {}, pokes(1, 0)},
          {"10 POKE - 86,0", "10 POKE 65128,0", {}, pokes(1, 0)},
          {"10 POKE -00086,0", "10 POKE 65128,0", {}, pokes(1, 0)},
          {"10 poke -86,0", "10 poke 65128,0", {}, pokes(1, 0)},
          {"10 SPOKE -86", "10 SPOKE 65128", {}, pokes(1, 0)},
          {"10 A=PEEK(-86)", "10 A=PEEK(65128)", {}, pokes(0, 1)},
          {"10 A=PEEK( - 86)", "10 A=PEEK( 65128)", {}, pokes(0, 1)},
          {"10 POKE -32768,0", "10 POKE 100,0", {}, pokes(1, 0)},
          // What follows the digits is not looked at; the run after a point is one of its own.
          {"10 POKE -86.5,0", "10 POKE 65128.5,0", {}, pokes(1, 0)},
          // Beyond -32768, or 0: the digits alone, the "-" stays.
          {"10 POKE -32769,7", "10 POKE -32769,1234", {}, pokes(1, 0)},
          {"10 POKE -0,7", "10 POKE -0,1234", {}, pokes(1, 0)},
          // Not the start of an address: looked up as written.
          {"10 POKE A-7,0", "10 POKE A-1234,0", {}, pokes(1, 0)},
          {"10 POKE 9,-7", "10 POKE 9,-1234", {}, pokes(1, 0)},
          {"10 A=PEEK (-7)", "10 A=PEEK (-1234)", {}, pokes(0, 1)},
          {"10 A=-PEEK(7,1)", "10 A=-PEEK(1234,1)", {}, pokes(0, 1)},
          {"10 POKE \"-\"7,0", "10 POKE \"-\"1234,0", {}, pokes(1, 0)},
          // Looked up as the machine takes it and not found: the text stays.
          {"10 POKE -85,0", "10 POKE -85,0", {notFound("POKE -85,0")}, pokes(0, 0)},
      });
}

TEST(ConvertPoke, WithoutATableReportsEveryPoke) {
  expectConversions(
      std::nullopt,
      {
          {"10 POKE 61000,7",
           "10 POKE 61000,7",
           {" Line 10 --  POKE 61000,7 -- Can't translate, no translation table exists!"},
           pokes(0, 0)},
          {"20 POKE 1,2:POKE 3,4",
           "20 POKE 1,2:POKE 3,4",
           {" Line 20 --  POKE 1,2: -- Can't translate, no translation table exists!",
            " Line 20 --  POKE 3,4 -- Can't translate, no translation table exists!"},
           pokes(0, 0)},
      });
}

TEST(ConvertPoke, TranslatesTheValuePokedToo) {
  // With POKE A,57000 the address is a variable, but the value has a pair, so the piece counts as
  // translated and no entry is written. The keyword is found in lower case too and keeps its
  // spelling.
  expectConversions(kTable, {
                                {"10 POKE 61000,57000", "10 POKE 62500,59000", {}, pokes(1, 0)},
                                {"10 POKE A,57000", "10 POKE A,59000", {}, pokes(1, 0)},
                                {"10 poke 61000,1", "10 poke 62500,1", {}, pokes(1, 0)},
                            });
}

TEST(ConvertPoke, AZeroRunIsTranslatedOnlyByARealPairForZero) {
  const std::string reported =
      " Line 10 --  POKE &HF000,1 -- Translated address could not be found.";
  // Comment lines, blank lines and lines without a comma hold no pair, not even one for 0.
  const char* const withoutPair[] = {
      "; Model 100 cells\r\n61000,62500\r\n",
      "61000,62500\r\n; last line a comment\r\n",
      "\r\n61000,62500\r\n",
      "   \r\n61000,62500\r\n",
      "CELLS\r\n61000,62500\r\n",
  };
  for (const char* table : withoutPair) {
    // The run 000 in &HF000 is looked up as 0. A line without a pair that was stored as 0,0 would
    // match it and give &HF0 with a count of 1, as the real pair does below.
    expectConversions(table, {{"10 POKE &HF000,1", "10 POKE &HF000,1", {reported}, pokes(0, 0)}});
  }
  expectConversions("0,0\r\n61000,62500\r\n",
                    {{"10 POKE &HF000,1", "10 POKE &HF0,1", {}, pokes(1, 0)}});
  expectConversions("; cells\r\n0,0\r\n",
                    {{"10 POKE &HF000,1", "10 POKE &HF0,1", {}, pokes(1, 0)}});
}

// A pair of an address with itself is found: the same on both machines.
TEST(ConvertPoke, AnAddressTheTableKeepsAsItIsCounts) {
  // The line reads the same before and after, so only the count of 1 and the absence of an entry
  // tell this hit from a failed lookup.
  expectConversions("61000,61000\r\n", {{"10 POKE 61000,1", "10 POKE 61000,1", {}, pokes(1, 0)}});
}

TEST(ConvertPoke, ARemarkNamingPokeAndPeekIsLeftAlone) {
  for (const std::optional<std::string>& table :
       {std::optional<std::string>(kTable), std::optional<std::string>()}) {
    // Both tables are needed: without one, a POKE or PEEK recognised in the remark would show up
    // as a "no translation table" entry.
    expectConversions(table, {{"10 REM POKE AND PEEK", "10 REM POKE AND PEEK", {}, pokes(0, 0)},
                              {"10 ' POKE 61000,1", "10 ' POKE 61000,1", {}, pokes(0, 0)}});
  }
}

// The PEEK of a piece that fails on the POKE's number gives the POKE's entry: written once.
TEST(ConvertPoke, TheSameEntryOfAPieceIsWrittenOnce) {
  const std::string notFound = " -- Translated address could not be found.";
  const std::string notANumber = " -- Address is not a number, can't translate.";
  expectConversions(kTable,
                    {{"10 POKE 999,PEEK(888)",
                      "10 POKE 999,PEEK(888)",
                      {" Line 10 --  POKE 999,PEEK(888)" + notFound},
                      pokes(0, 0)},
                     {"10 POKE 999,PEEK(X)",
                      "10 POKE 999,PEEK(X)",
                      {" Line 10 --  POKE 999,PEEK(X)" + notFound},
                      pokes(0, 0)},
                     {"10 POKE X,PEEK(Y)",
                      "10 POKE X,PEEK(Y)",
                      {" Line 10 --  POKE X,PEEK(Y)" + notANumber},
                      pokes(0, 0)},
                     // Two pieces that fail alike give two entries, one each.
                     {"10 POKE 999,1:POKE 999,1",
                      "10 POKE 999,1:POKE 999,1",
                      {" Line 10 --  POKE 999,1:" + notFound, " Line 10 --  POKE 999,1" + notFound},
                      pokes(0, 0)}});
}

TEST(ConvertPoke, TableLinesGiveTheirPairs) {
  struct TableRow {
    std::string table;
    std::string target;
  };
  const TableRow rows[] = {
      {"100,200,routine name", "10 POKE 200,1"}, {"100,200", "10 POKE 200,1"},
      {"100,200\r\n", "10 POKE 200,1"},          {"100,,x", "10 POKE 0,1"},
      {"  100 , 200 , x", "10 POKE 200,1"},      {"100,&H2000,cell", "10 POKE 8192,1"},
      {"100,200;remark", "10 POKE 200,1"},       {"100,1\r\n100,2", "10 POKE 1,1"},
  };
  for (const TableRow& row : rows) {
    SCOPED_TRACE(row.table);
    LineHarness harness(row.table);
    EXPECT_EQ(harness.convert("10 POKE 100,1"), row.target);
    EXPECT_EQ(harness.count(kPoke), 1);
    // A single-line table answers the next line alike.
    EXPECT_EQ(harness.convert("20 POKE 100,1"), "20" + row.target.substr(2));
  }
}

}  // namespace
}  // namespace rivlet::testing
