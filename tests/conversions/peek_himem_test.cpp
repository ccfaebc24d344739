/*
 * Runs numbered BASIC lines through the line conversion and checks how PEEK addresses and the word
 * HIMEM come out. Most tests hand expectConversions the text of an address table, or std::nullopt
 * for none, with rows of input line, expected line, expected report entries and expected counts. A
 * line is handled in pieces that end at a colon or before THEN, and entries and PEEK counts belong
 * to a piece. HIMEM is replaced by a fixed expression and needs no table, while PEEK depends on
 * the table's pairs. The last test drives a LineHarness directly, because it needs a file fault
 * and state that lasts over two lines.
 */
#include "conversions/himem.h"
#include "conversions/peek.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "support/line_harness.h"
#include "support/test_support.h"

namespace rivlet::testing {
namespace {

// Reads a two-byte value, low byte first. The outer parentheses keep it a single operand: in
// HIMEM-himem the second sum would otherwise lose its high byte to the wrong sign. The two PEEKs
// in it are neither counted nor reported by the PEEK conversion, as the rows with a peek count of
// 0 and no entries show.
constexpr std::string_view kHimemText = "(PEEK(62340)+PEEK(62341)*256)";

// Takes one replacement per call, so a line with two is built by nesting: the inner result plus
// "-" becomes the text before the outer one.
std::string withHimem(std::string_view before, std::string_view after = "") {
  return std::string(before) + std::string(kHimemText) + std::string(after);
}

// The HIMEM count comes first and the PEEK count second; both are ints, so swapped arguments would
// compile.
std::string himemPeek(int himem, int peek) { return countsText({{kHimem, himem}, {kPeek, peek}}); }

TEST(ConvertPeekAndHimem, WorkedExamples) {
  expectConversions(
      "57000,59000\r\n",
      {
          {"10 CLEAR 256,HIMEM", withHimem("10 CLEAR 256,"), {}, himemPeek(1, 0)},
          {"20 A=HIMEM-himem", withHimem(withHimem("20 A=") + "-"), {}, himemPeek(2, 0)},
          {"30 A=PEEK(57000)", "30 A=PEEK(59000)", {}, himemPeek(0, 1)},
          {"40 A=PEEK(57000)+PEEK(57001)", "40 A=PEEK(59000)+PEEK(57001)", {}, himemPeek(0, 1)},
          {"50 A=PEEK(X):B=1",
           "50 A=PEEK(X):B=1",
           {" Line 50 --  A=PEEK(X): -- Address is not a number, can't translate."},
           himemPeek(0, 0)},
          {"60 IF PEEK(57000)=1 THEN 100", "60 IF PEEK(59000)=1 THEN 100", {}, himemPeek(0, 1)},
          {"70 A=PEEK(57000)+HIMEM", withHimem("70 A=PEEK(59000)+"), {}, himemPeek(1, 1)},
      });
}

TEST(ConvertPeekAndHimem, WithoutATableReportsEveryPeekAndStillReplacesHimem) {
  expectConversions(
      std::nullopt,
      {
          {"30 A=PEEK(57000)",
           "30 A=PEEK(57000)",
           {" Line 30 --  A=PEEK(57000) -- Can't translate, no translation table exists!"},
           himemPeek(0, 0)},
          {"10 CLEAR 256,HIMEM", withHimem("10 CLEAR 256,"), {}, himemPeek(1, 0)},
          {"70 A=PEEK(57000)+HIMEM",
           withHimem("70 A=PEEK(57000)+"),
           {" Line 70 --  A=PEEK(57000)+HIMEM -- Can't translate, no translation table exists!"},
           himemPeek(1, 0)},
          {"80 A=PEEK(1):B=PEEK(2)",
           "80 A=PEEK(1):B=PEEK(2)",
           {" Line 80 --  A=PEEK(1): -- Can't translate, no translation table exists!",
            " Line 80 --  B=PEEK(2) -- Can't translate, no translation table exists!"},
           himemPeek(0, 0)},
      });
}

// The match ignores case and word boundaries, so XHIMEMX is replaced in the middle, but strings
// and remarks are left alone. HHIMEM and HIMEHIMEM guard the search after a partial match: it must
// not skip the H on which the first attempt failed.
TEST(ConvertPeekAndHimem, ReplacesHimemWhereverItStandsInCode) {
  expectConversions(
      std::nullopt,
      {
          {"10 PRINT \"HIMEM\"", "10 PRINT \"HIMEM\"", {}, himemPeek(0, 0)},
          {"10 A=HIMEM 'HIMEM", withHimem("10 A=", " 'HIMEM"), {}, himemPeek(1, 0)},
          {"10 PRINT \"HIMEM\";HIMEM", withHimem("10 PRINT \"HIMEM\";"), {}, himemPeek(1, 0)},
          {"10 A=HiMeM", withHimem("10 A="), {}, himemPeek(1, 0)},
          {"10 XHIMEMX=1", withHimem("10 X", "X=1"), {}, himemPeek(1, 0)},
          {"10 HHIMEM", withHimem("10 H"), {}, himemPeek(1, 0)},
          {"10 HIMEHIMEM", withHimem("10 HIME"), {}, himemPeek(1, 0)},
          {"10 HIMEM", withHimem("10 "), {}, himemPeek(1, 0)},
          {"10 HIME M", "10 HIME M", {}, himemPeek(0, 0)},
      });
}

// HIMEM counts by occurrence, unlike PEEK, which counts by piece: four in one statement give 4. In
// HIMEMHIMEM the search must go on directly behind the first match.
TEST(ConvertPeekAndHimem, CountsEveryHimemOfAPiece) {
  const std::string h(kHimemText);
  expectConversions(std::nullopt,
                    {
                        {"10 A=HIMEM+HIMEM+himem+HIMEM",
                         "10 A=" + h + "+" + h + "+" + h + "+" + h,
                         {},
                         himemPeek(4, 0)},
                        {"10 HIMEMHIMEM", "10 " + h + h, {}, himemPeek(2, 0)},
                        {"10 A=HIMEM:B=HIMEM", "10 A=" + h + ":B=" + h, {}, himemPeek(2, 0)},
                    });
}

// Three numbers change in the first row, but they share a piece and count 1; the colon in the
// second row makes two pieces and the count 2.
TEST(ConvertPeekAndHimem, APieceCountsOnceHoweverManyOfItsNumbersChange) {
  expectConversions(
      "57000,59000\r\n57001,59001\r\n",
      {
          {"10 A=PEEK(57000)+PEEK(57001)*PEEK(57000)",
           "10 A=PEEK(59000)+PEEK(59001)*PEEK(59000)",
           {},
           himemPeek(0, 1)},
          {"10 A=PEEK(57000):B=PEEK(57001)", "10 A=PEEK(59000):B=PEEK(59001)", {}, himemPeek(0, 2)},
      });
}

TEST(ConvertPeekAndHimem, AKnownNumberAnywhereInThePieceCountsAsTranslated) {
  // The lookup covers the numbers in the piece's code, not just addresses. With the pair 1,5 the
  // added 1 becomes 5, and that hides the untranslatable PEEK(X) from the report. In the last row
  // the 1 stands in a remark, so nothing is found and the entry appears.
  expectConversions("1,5\r\n",
                    {
                        {"10 A=PEEK(X)+1", "10 A=PEEK(X)+5", {}, himemPeek(0, 1)},
                        {"10 A=PEEK(A+2)",
                         "10 A=PEEK(A+2)",
                         {" Line 10 --  A=PEEK(A+2) -- Address is not a number, can't translate."},
                         himemPeek(0, 0)},
                        // In a remark: no PEEK at all.
                        {"10 REM PEEK", "10 REM PEEK", {}, himemPeek(0, 0)},
                        {"10 A=PEEK(X) '1",
                         "10 A=PEEK(X) '1",
                         {" Line 10 --  A=PEEK(X) '1 -- Address is not a number, can't translate."},
                         himemPeek(0, 0)},
                    });
}

// A PEEK or POKE that translates nothing says why: a machine test, an address no table can
// hold, or one the table does not hold.
TEST(ConvertPeekAndHimem, GivesTheReasonThatSaysWhy) {
  // Expected only when the piece's sole PEEK reads a plain 1: blanks and a leading zero are
  // accepted, while 1.0 or a second PEEK(1) leads to another reason.
  const std::string machine =
      " -- Machine test: PEEK(1) tells the Model 100 from its relatives; check each branch.";
  const std::string notANumber = " -- Address is not a number, can't translate.";
  // One plain-number address is enough for this reason, as in PEEK(X)+PEEK(5), even though the
  // other address is a variable.
  const std::string notFound = " -- Translated address could not be found.";
  // The line number is fixed, so rows that use this helper must be numbered 10.
  auto entry = [](std::string_view statement, const std::string& reason) {
    return " Line 10 --  " + std::string(statement) + reason;
  };
  // No row contains 57000, so nothing is translated and each one has to give a reason.
  expectConversions(
      "57000,59000\r\n",
      {
          // The only PEEK of the piece's code reads address 1.
          {"10 IF PEEK(1)=148 THEN 100", "10 IF PEEK(1)=148 THEN 100",
           {entry("IF PEEK(1)=148 ", machine)}, himemPeek(0, 0)},
          {"10 A=PEEK( 1 )", "10 A=PEEK( 1 )", {entry("A=PEEK( 1 )", machine)}, himemPeek(0, 0)},
          {"10 A=PEEK(01)", "10 A=PEEK(01)", {entry("A=PEEK(01)", machine)}, himemPeek(0, 0)},
          // The POKE conversion gives it first; the PEEK's identical entry is not repeated.
          {"10 POKE 5,PEEK(1)", "10 POKE 5,PEEK(1)", {entry("POKE 5,PEEK(1)", machine)},
           himemPeek(0, 0)},
          {"10 A=PEEK(1)+PEEK(1)", "10 A=PEEK(1)+PEEK(1)", {entry("A=PEEK(1)+PEEK(1)", notFound)},
           himemPeek(0, 0)},
          {"10 A=PEEK(2)", "10 A=PEEK(2)", {entry("A=PEEK(2)", notFound)}, himemPeek(0, 0)},
          {"10 A=PEEK(1.0)", "10 A=PEEK(1.0)", {entry("A=PEEK(1.0)", notANumber)},
           himemPeek(0, 0)},
          // No address is a plain number: a variable, an expression.
          {"10 A=PEEK(M+1)", "10 A=PEEK(M+1)", {entry("A=PEEK(M+1)", notANumber)}, himemPeek(0, 0)},
          {"10 POKE A,1", "10 POKE A,1", {entry("POKE A,1", notANumber)}, himemPeek(0, 0)},
          {"10 POKE FNA(1,2),3", "10 POKE FNA(1,2),3", {entry("POKE FNA(1,2),3", notANumber)},
           himemPeek(0, 0)},
          {"10 A=PEEK(&H)", "10 A=PEEK(&H)", {entry("A=PEEK(&H)", notANumber)}, himemPeek(0, 0)},
          {"10 A=PEEK (5)", "10 A=PEEK (5)", {entry("A=PEEK (5)", notANumber)}, himemPeek(0, 0)},
          // A plain number, signs, blanks and based constants included.
          {"10 POKE -5,1", "10 POKE -5,1", {entry("POKE -5,1", notFound)}, himemPeek(0, 0)},
          {"10 POKE &HF000,1", "10 POKE &HF000,1", {entry("POKE &HF000,1", notFound)},
           himemPeek(0, 0)},
          {"10 A=PEEK(&o17)", "10 A=PEEK(&o17)", {entry("A=PEEK(&o17)", notFound)},
           himemPeek(0, 0)},
          {"10 POKE A,1:", "10 POKE A,1:", {entry("POKE A,1:", notANumber)}, himemPeek(0, 0)},
          {"10 POKE 5 ,1", "10 POKE 5 ,1", {entry("POKE 5 ,1", notFound)}, himemPeek(0, 0)},
          {"10 A=PEEK(X)+PEEK(5)", "10 A=PEEK(X)+PEEK(5)", {entry("A=PEEK(X)+PEEK(5)", notFound)},
           himemPeek(0, 0)},
          // A remark ends an address after REM's letters, which are code; an apostrophe begins
          // one.
          {"10 POKE 5 REM X", "10 POKE 5 REM X", {entry("POKE 5 REM X", notANumber)},
           himemPeek(0, 0)},
          {"10 A=PEEK(5 REM", "10 A=PEEK(5 REM", {entry("A=PEEK(5 REM", notANumber)},
           himemPeek(0, 0)},
          {"10 POKE 5 'X", "10 POKE 5 'X", {entry("POKE 5 'X", notFound)}, himemPeek(0, 0)},
      });
  // Without a table the reason is always the table's.
  expectConversions(std::nullopt,
                    {{"10 IF PEEK(1)=148 THEN 100",
                      "10 IF PEEK(1)=148 THEN 100",
                      {entry("IF PEEK(1)=148 ", " -- Can't translate, no translation table exists!")},
                      himemPeek(0, 0)}});
}

TEST(ConvertPeekAndHimem, ZerosNeedARealPairForZero) {
  // Digits after the hex letters form a run of their own: in &HFF00 the run 00 is looked up as 0
  // and written back as a single 0, giving &HFF0.
  expectConversions("0,0\r\n", {{"10 A=PEEK(&HFF00)", "10 A=PEEK(&HFF0)", {}, himemPeek(0, 1)}});
  // The comment line yields no pair. If it were read as 0,0, this address would be shortened as
  // above.
  expectConversions("; cells\r\n57000,59000\r\n",
                    {{"10 A=PEEK(&HFF00)",
                      "10 A=PEEK(&HFF00)",
                      {" Line 10 --  A=PEEK(&HFF00) -- Translated address could not be found."},
                      himemPeek(0, 0)}});
}

TEST(ConvertPeekAndHimem, ATableGoneAtTheFirstLookupCountsAsMissingFromThenOn) {
  LineHarness harness("57000,59000\r\n");
  // Set before the first conversion, since the table file is opened at the first lookup. The table
  // counts as present until then.
  harness.files.find("NEC100.DAT")->openReadFault = 53;
  EXPECT_EQ(harness.convert("10 A=PEEK(57000)"), "10 A=PEEK(57000)");
  EXPECT_TRUE(harness.run.analysis.table.missing());
  EXPECT_EQ(harness.convert("20 B=PEEK(57000)"), "20 B=PEEK(57000)");
  EXPECT_EQ(harness.count(kPeek), 0);
  // The two reasons differ because the first line met the failure during its lookup, while the
  // second found the table already marked missing.
  EXPECT_EQ(
      harness.report(),
      investigationSection({" Line 10 --  A=PEEK(57000) -- Translated address could not be found.",
                            " Line 20 --  B=PEEK(57000) -- Can't translate, no translation table "
                            "exists!"}));
}

}  // namespace
}  // namespace rivlet::testing
