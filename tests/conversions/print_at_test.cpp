#include "conversions/print_at.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/line_harness.h"
#include "primitives/fault.h"
#include "primitives/text.h"
#include "support/test_support.h"

namespace rivlet::testing {
namespace {

std::string printAts(int printAt) { return countsText({{kPrintAt, printAt}}); }

// The entry of a converted PRINT@ whose plain-number position lies off the 8 rows of 40.
std::string beyond(std::string_view number, std::string_view statement) {
  return " Line " + std::string(number) + " --  " + std::string(statement) +
         " -- Position is beyond the 8 screen lines.";
}

// What the console shows after the progress CR and number when a PRINT@ has no comma.
TEST(ConvertPrintAt, WorkedExamples) {
  const std::vector<ConversionRow> rows = {
      {"10 PRINT@0,\"HELLO\"", "10 LOCATE0,0:PRINT\"HELLO\"", {}, printAts(1)},
      {"10 PRINT@0,\xC2\xABHELLO\xC2\xBB",
       "10 LOCATE0,0:PRINT\xC2\xABHELLO\xC2\xBB",
       {},
       printAts(1)},
      {"20 PRINT@ 125,A$;B$", "20 LOCATE5,3:PRINTA$;B$", {}, printAts(1)},
      {"30 print @45, A$", "30 LOCATE5,1:PRINTA$", {}, printAts(1)},
      {"40 PRINT@999,X", "40 LOCATE39,24:PRINTX", {beyond("40", "PRINT@999,X")}, printAts(1)},
      {"50 PRINT@R*40+K,\"*\"", "50 LOCATE(R*40+K)MOD40,(R*40+K)\\40:PRINT\"*\"", {}, printAts(1)},
      {"60 PRINT@ R*40,\"*\"", "60 LOCATE( R*40)MOD40,( R*40)\\40:PRINT\"*\"", {}, printAts(1)},
      {"70 PRINT@P,\"*\"", "70 LOCATEPMOD40,P\\40:PRINT\"*\"", {}, printAts(1)},
      {"80 PRINT@FNA(1,22),\"X\"",
       "80 LOCATEFNA(1,22)MOD40,FNA(1,22)\\40:PRINT\"X\"",
       {},
       printAts(1)},
      {"90 PRINT@0,\"\":GOTO 90", "90 LOCATE0,0:GOTO 90", {}, printAts(1)},
      // The empty literal prints nothing, but A$ is printed: the list stays.
      {"100 PRINT@40,\"\";A$", "100 LOCATE0,1:PRINT\"\";A$", {}, printAts(1)},
      {"110 IF A THEN PRINT@0,\"A\" ELSE PRINT@40,\"B\"",
       "110 IF A THEN LOCATE0,0:PRINT\"A\" ELSE LOCATE0,1:PRINT\"B\"",
       {},
       printAts(2)},
      {"120 PRINT@12.5,X", "120 LOCATE12,0:PRINTX", {}, printAts(1)},
      {"130 PRINT@,X", "130 LOCATE0,0:PRINTX", {}, printAts(1)},
      {"140 PRINT@0,", "140 LOCATE0,0:PRINT", {}, printAts(1)},
  };
  expectConversions(std::nullopt, rows);
}

TEST(ConvertPrintAt, PlainNumberPositions) {
  const std::vector<ConversionRow> rows = {
      {"10 PRINT@39,X", "10 LOCATE39,0:PRINTX", {}, printAts(1)},
      {"10 PRINT@40,X", "10 LOCATE0,1:PRINTX", {}, printAts(1)},
      {"10 PRINT@13.5,X", "10 LOCATE14,0:PRINTX", {}, printAts(1)},
      {"10 PRINT@0.5,X", "10 LOCATE0,0:PRINTX", {}, printAts(1)},
      {"10 PRINT@1.5,X", "10 LOCATE2,0:PRINTX", {}, printAts(1)},
      {"10 PRINT@ 1 2 5,A", "10 LOCATE5,3:PRINTA", {}, printAts(1)},
      {"10 PRINT@   ,X", "10 LOCATE0,0:PRINTX", {}, printAts(1)},
      // Plain, but no number at its start.
      {"10 PRINT@(5),X", "10 LOCATE0,0:PRINTX", {}, printAts(1)},
      {"10 PRINT@400000000,X",
       "10 LOCATE0,1E+07:PRINTX",
       {beyond("10", "PRINT@400000000,X")},
       printAts(1)},
      // On either side of the largest position done in whole numbers.
      {"10 PRINT@9999999,X",
       "10 LOCATE39,249999:PRINTX",
       {beyond("10", "PRINT@9999999,X")},
       printAts(1)},
      {"10 PRINT@10000000,X",
       "10 LOCATE0,250000:PRINTX",
       {beyond("10", "PRINT@10000000,X")},
       printAts(1)},
      {"10 PRINT@10000001,X",
       "10 LOCATE1,250000:PRINTX",
       {beyond("10", "PRINT@10000001,X")},
       printAts(1)},
  };
  expectConversions(std::nullopt, rows);
}

TEST(ConvertPrintAt, ExpressionPositions) {
  const std::vector<ConversionRow> rows = {
      {"10 PRINT@-1,X",
       "10 LOCATE(-1)MOD40,(-1)\\40:PRINTX",
       {beyond("10", "PRINT@-1,X")},
       printAts(1)},
      {"10 PRINT@(R*40),X", "10 LOCATE((R*40))MOD40,((R*40))\\40:PRINTX", {}, printAts(1)},
      {"10 PRINT@4/2,X", "10 LOCATE(4/2)MOD40,(4/2)\\40:PRINTX", {}, printAts(1)},
      {"10 PRINT@8\\2,X", "10 LOCATE(8\\2)MOD40,(8\\2)\\40:PRINTX", {}, printAts(1)},
      {"10 PRINT@A^2,X", "10 LOCATE(A^2)MOD40,(A^2)\\40:PRINTX", {}, printAts(1)},
      {"10 PRINT@+5,X", "10 LOCATE(+5)MOD40,(+5)\\40:PRINTX", {}, printAts(1)},
      {"10 PRINT@&H50,X", "10 LOCATE&H50MOD40,&H50\\40:PRINTX", {}, printAts(1)},
      {"10 PRINT@1E2,X", "10 LOCATE1E2MOD40,1E2\\40:PRINTX", {}, printAts(1)},
      {"10 PRINT@p ,X", "10 LOCATEp MOD40,p \\40:PRINTX", {}, printAts(1)},
      {"10 PRINT@A(1,2),X", "10 LOCATEA(1,2)MOD40,A(1,2)\\40:PRINTX", {}, printAts(1)},
      {"10 PRINT@A(1),B(2,3)", "10 LOCATEA(1)MOD40,A(1)\\40:PRINTB(2,3)", {}, printAts(1)},
  };
  expectConversions(std::nullopt, rows);
}

// A position whose last letters and the M of MOD would read as a keyword (REM, DIM, COM, MDM,
// HIMEM) is kept apart from MOD by a blank: joined, the NEC would read «LOCATEREMOD40» as
// LOCATE and a remark, and the HIMEM it forms would be converted in turn.
TEST(ConvertPrintAt, APositionDoesNotRunIntoAKeyword) {
  const std::vector<ConversionRow> rows = {
      {"10 PRINT@RE,X", "10 LOCATERE MOD40,RE\\40:PRINTX", {}, printAts(1)},
      {"10 PRINT@re,X", "10 LOCATEre MOD40,re\\40:PRINTX", {}, printAts(1)},
      {"10 PRINT@XRE,X", "10 LOCATEXRE MOD40,XRE\\40:PRINTX", {}, printAts(1)},
      {"10 PRINT@DI,X", "10 LOCATEDI MOD40,DI\\40:PRINTX", {}, printAts(1)},
      {"10 PRINT@CO,X", "10 LOCATECO MOD40,CO\\40:PRINTX", {}, printAts(1)},
      {"10 PRINT@MD,X", "10 LOCATEMD MOD40,MD\\40:PRINTX", {}, printAts(1)},
      {"10 PRINT@HIME,X", "10 LOCATEHIME MOD40,HIME\\40:PRINTX", {}, printAts(1)},
      // Nothing to keep apart: joined as before.
      {"10 PRINT@R,X", "10 LOCATERMOD40,R\\40:PRINTX", {}, printAts(1)},
      {"10 PRINT@RE1,X", "10 LOCATERE1MOD40,RE1\\40:PRINTX", {}, printAts(1)},
      {"10 PRINT@RE ,X", "10 LOCATERE MOD40,RE \\40:PRINTX", {}, printAts(1)},
      {"10 PRINT@RE*2,X", "10 LOCATE(RE*2)MOD40,(RE*2)\\40:PRINTX", {}, printAts(1)},
  };
  expectConversions(std::nullopt, rows);
}

TEST(ConvertPrintAt, PrintLists) {
  const std::vector<ConversionRow> rows = {
      {"10 PRINT@40,\"1) START\"", "10 LOCATE0,1:PRINT\"1) START\"", {}, printAts(1)},
      {"10 PRINT@0,   A", "10 LOCATE0,0:PRINTA", {}, printAts(1)},
      // A list of only empty literals is dropped with its PRINT: it only placed the cursor.
      {"10 PRINT@0,\"\"", "10 LOCATE0,0", {}, printAts(1)},
      {"10 PRINT@0,\"\";", "10 LOCATE0,0", {}, printAts(1)},
      {"10 PRINT@0, \"\" ; \"\",", "10 LOCATE0,0", {}, printAts(1)},
      {"10 PRINT@0,\"\";:X=1", "10 LOCATE0,0:X=1", {}, printAts(1)},
      {"10 PRINT@0,\"\" 'HERE", "10 LOCATE0,0:'HERE", {}, printAts(1)},
      {"10 PRINT@0,\"\" REM HERE", "10 LOCATE0,0:REM HERE", {}, printAts(1)},
      {"10 PRINT@0,\"\" REM", "10 LOCATE0,0:REM", {}, printAts(1)},
      // Anything else it prints keeps the whole list.
      {"10 PRINT@0,A;\"\";B", "10 LOCATE0,0:PRINTA;\"\";B", {}, printAts(1)},
      {"10 PRINT@0,A;\"\"", "10 LOCATE0,0:PRINTA;\"\"", {}, printAts(1)},
      {"10 PRINT@0,\"A\"\"B\"", "10 LOCATE0,0:PRINT\"A\"\"B\"", {}, printAts(1)},
      {"10 PRINT@0,\"\"\"", "10 LOCATE0,0:PRINT\"\"\"", {}, printAts(1)},
      {"10 PRINT@0,A,B", "10 LOCATE0,0:PRINTA,B", {}, printAts(1)},
      {"10 PRINT@0,:", "10 LOCATE0,0:PRINT", {}, printAts(1)},
      {"10 PRINT@0,A;PRINT@1,B", "10 LOCATE0,0:PRINTA;PRINT@1,B", {}, printAts(1)},
  };
  expectConversions(std::nullopt, rows);
}

TEST(ConvertPrintAt, RecognisesTheKeywordInAnyCaseAndWithOneBlank) {
  const std::vector<ConversionRow> rows = {
      {"10 print@45,A$", "10 LOCATE5,1:PRINTA$", {}, printAts(1)},
      {"10 Print @45,A$", "10 LOCATE5,1:PRINTA$", {}, printAts(1)},
      {"10 PRINT @45,A$", "10 LOCATE5,1:PRINTA$", {}, printAts(1)},
      {"10 PRINT @ 45,A$", "10 LOCATE5,1:PRINTA$", {}, printAts(1)},
      {"10 PRINT  @45,A$", "10 PRINT  @45,A$", {}, printAts(0)},
  };
  expectConversions(std::nullopt, rows);
}

// "?" is the machine's short form of PRINT: "?@" and "? @" in code are a PRINT@, which always
// becomes PRINT.
TEST(ConvertPrintAt, TakesTheQuestionMarkForPrint) {
  const std::string noComma = " -- No comma after the position, can't translate.";
  const std::vector<ConversionRow> rows = {
      {"10 ?@45,\"HI\"", "10 LOCATE5,1:PRINT\"HI\"", {}, printAts(1)},
      {"10 ? @45,\"HI\"", "10 LOCATE5,1:PRINT\"HI\"", {}, printAts(1)},
      {"10 ?@R*40,A$", "10 LOCATE(R*40)MOD40,(R*40)\\40:PRINTA$", {}, printAts(1)},
      {"10 A=1:?@0,X:B=2", "10 A=1:LOCATE0,0:PRINTX:B=2", {}, printAts(1)},
      {"10 IF A THEN?@0,X", "10 IF A THENLOCATE0,0:PRINTX", {}, printAts(1)},
      {"10 X$=Y$?@0,X", "10 X$=Y$LOCATE0,0:PRINTX", {}, printAts(1)},
      {"10 ?@45", "10 ?@45", {" Line 10 --  ?@45" + noComma}, printAts(0)},
      {"10 ? @45:X=1", "10 ? @45:X=1", {" Line 10 --  ? @45" + noComma}, printAts(0)},
      {"10 ?@400,X", "10 LOCATE0,10:PRINTX", {beyond("10", "?@400,X")}, printAts(1)},
      // PRINT@ and PRINT @ are tried first, wherever they stand in the piece.
      {"10 ?@5;PRINT@45,X", "10 ?@5;LOCATE5,1:PRINTX", {}, printAts(1)},
      // Two blanks, a tab, or a "?" that is not code: no PRINT@.
      {"10 ?  @45,A$", "10 ?  @45,A$", {}, printAts(0)},
      {"10 ?\t@45,A$", "10 ?\t@45,A$", {}, printAts(0)},
      {"10 A$=\"?@45,A$\"", "10 A$=\"?@45,A$\"", {}, printAts(0)},
      {"10 REM ?@45,A$", "10 REM ?@45,A$", {}, printAts(0)},
      {"10 PRINT \"?\"@45,A$", "10 PRINT \"?\"@45,A$", {}, printAts(0)},
  };
  expectConversions(std::nullopt, rows);
}

// The ending comma is the first comma of code outside the position's parentheses.
TEST(ConvertPrintAt, EndsThePositionAtTheFirstCommaOutsideParentheses) {
  const std::string noComma = " -- No comma after the position, can't translate.";
  const std::vector<ConversionRow> rows = {
      {"200 PRINT@39+40*(ASC(CO$)-65)+3*VAL(MID$(CO$,2)),\"[\"",
       "200 LOCATE(39+40*(ASC(CO$)-65)+3*VAL(MID$(CO$,2)))MOD40,"
       "(39+40*(ASC(CO$)-65)+3*VAL(MID$(CO$,2)))\\40:PRINT\"[\"",
       {},
       printAts(1)},
      {"10 PRINT@A(I,J)+B(K,L),X", "10 LOCATE(A(I,J)+B(K,L))MOD40,(A(I,J)+B(K,L))\\40:PRINTX",
       {}, printAts(1)},
      {"10 PRINT@FNA(1,22),\"X\"", "10 LOCATEFNA(1,22)MOD40,FNA(1,22)\\40:PRINT\"X\"", {},
       printAts(1)},
      {"10 PRINT@(A,B),X", "10 LOCATE(A,B)MOD40,(A,B)\\40:PRINTX", {}, printAts(1)},
      // A ")" with nothing open leaves the depth at 0.
      {"10 PRINT@A),X", "10 LOCATEA)MOD40,A)\\40:PRINTX", {}, printAts(1)},
      {"10 PRINT@A)),(B,C)", "10 LOCATEA))MOD40,A))\\40:PRINT(B,C)", {}, printAts(1)},
      // Parentheses of strings do not count.
      {"10 PRINT@A(\")\",1),X", "10 LOCATEA(\")\",1)MOD40,A(\")\",1)\\40:PRINTX", {},
       printAts(1)},
      {"10 PRINT@40,\"1) START\"", "10 LOCATE0,1:PRINT\"1) START\"", {}, printAts(1)},
      // Never closed: no comma outside.
      {"10 PRINT@A(1,2", "10 PRINT@A(1,2", {" Line 10 --  PRINT@A(1,2" + noComma}, printAts(0)},
  };
  expectConversions(std::nullopt, rows);
}

// A plain number, a minus allowed in front, below 0 or past 319 (rounded as the conversion
// rounds it) lies off the 8 rows of 40: converted, and reported.
TEST(ConvertPrintAt, ReportsAPlainPositionBeyondTheScreen) {
  const std::vector<ConversionRow> rows = {
      {"10 PRINT@319,X", "10 LOCATE39,7:PRINTX", {}, printAts(1)},
      {"10 PRINT@320,X", "10 LOCATE0,8:PRINTX", {beyond("10", "PRINT@320,X")}, printAts(1)},
      {"10 PRINT@319.4,X", "10 LOCATE39,7:PRINTX", {}, printAts(1)},
      {"10 PRINT@319.5,X", "10 LOCATE0,8:PRINTX", {beyond("10", "PRINT@319.5,X")}, printAts(1)},
      {"10 PRINT@-0.4,X", "10 LOCATE(-0.4)MOD40,(-0.4)\\40:PRINTX", {}, printAts(1)},
      {"10 PRINT@ - 5,X", "10 LOCATE( - 5)MOD40,( - 5)\\40:PRINTX",
       {beyond("10", "PRINT@ - 5,X")}, printAts(1)},
      {"10 PRINT@(400),X", "10 LOCATE0,0:PRINTX", {}, printAts(1)},
      {"10 PRINT@0,X", "10 LOCATE0,0:PRINTX", {}, printAts(1)},
      // Expressions are not looked at.
      {"10 PRINT@--1,X", "10 LOCATE(--1)MOD40,(--1)\\40:PRINTX", {}, printAts(1)},
      {"10 PRINT@400+0,X", "10 LOCATE(400+0)MOD40,(400+0)\\40:PRINTX", {}, printAts(1)},
      {"10 PRINT@1E3,X", "10 LOCATE1E3MOD40,1E3\\40:PRINTX", {}, printAts(1)},
      {"10 PRINT@&H200,X", "10 LOCATE&H200MOD40,&H200\\40:PRINTX", {}, printAts(1)},
      // Shown from the keyword on, with the remark, without the final colon; before the
      // piece's later entries.
      {"10 A=1:PRINT@400,X 'HERE", "10 A=1:LOCATE0,10:PRINTX 'HERE",
       {beyond("10", "PRINT@400,X 'HERE")}, printAts(1)},
      {"10 PRINT@400,X:", "10 LOCATE0,10:PRINTX", {beyond("10", "PRINT@400,X")}, printAts(1)},
      {"10 PRINT@400,PEEK(7)", "10 LOCATE0,10:PRINTPEEK(7)",
       {beyond("10", "PRINT@400,PEEK(7)"),
        " Line 10 --  LOCATE0,10:PRINTPEEK(7) -- Can't translate, no translation table exists!"},
       printAts(1)},
  };
  expectConversions(std::nullopt, rows);
}

TEST(ConvertPrintAt, MovesTheTextInFrontOfTheKeywordToTheConvertedLine) {
  const std::vector<ConversionRow> rows = {
      {"10 A=1:PRINT@0,X", "10 A=1:LOCATE0,0:PRINTX", {}, printAts(1)},
      {"10 A=1: PRINT@0,X", "10 A=1: LOCATE0,0:PRINTX", {}, printAts(1)},
      {"10 IF A THENPRINT@0,X", "10 IF A THENLOCATE0,0:PRINTX", {}, printAts(1)},
      {"10 IF A THEN PRINT@P,X:B=1", "10 IF A THEN LOCATEPMOD40,P\\40:PRINTX:B=1", {}, printAts(1)},
  };
  expectConversions(std::nullopt, rows);
}

TEST(ConvertPrintAt, CountsEveryPieceHandled) {
  LineHarness harness;
  EXPECT_EQ(harness.convert("10 PRINT@0,A:PRINT@R*40,B:PRINT@P,C"),
            "10 LOCATE0,0:PRINTA:LOCATE(R*40)MOD40,(R*40)\\40:PRINTB:LOCATEPMOD40,P\\40:PRINTC");
  EXPECT_EQ(harness.count(kPrintAt), 3);
  harness.convert("20 PRINT@0,\"\"");
  EXPECT_EQ(harness.count(kPrintAt), 4);
}

// Without a comma after its position (in code), a PRINT@ stays as it is and is reported; the
// run goes on and the piece goes on to the later conversions.
TEST(ConvertPrintAt, WithoutACommaIsReportedAndTheRunGoesOn) {
  const std::string noComma = " -- No comma after the position, can't translate.";
  auto entry = [&](std::string_view statement) {
    return " Line 10 --  " + std::string(statement) + noComma;
  };
  expectConversions(
      "100,200\r\n",
      {
          {"10 PRINT@5", "10 PRINT@5", {entry("PRINT@5")}, printAts(0)},
          {"10 PRINT@", "10 PRINT@", {entry("PRINT@")}, printAts(0)},
          {"10 X=1:PRINT@5:", "10 X=1:PRINT@5:", {entry("PRINT@5")}, printAts(0)},
          // A comma in a later piece, in a string or in a remark does not help.
          {"10 PRINT@5:A,B", "10 PRINT@5:A,B", {entry("PRINT@5")}, printAts(0)},
          {"10 PRINT@5;\"A,B\"", "10 PRINT@5;\"A,B\"", {entry("PRINT@5;\"A,B\"")}, printAts(0)},
          {"10 PRINT@5 ',", "10 PRINT@5 ',", {entry("PRINT@5 ',")}, printAts(0)},
          // The first comma inside the position's parentheses, none after the ")".
          {"10 PRINT@FNA(1,2)", "10 PRINT@FNA(1,2)", {entry("PRINT@FNA(1,2)")}, printAts(0)},
          {"10 print @A(1,2)", "10 print @A(1,2)", {entry("print @A(1,2)")}, printAts(0)},
          // Shown from the keyword on; the text in front stays too.
          {"10 IF A THEN X=1:Y=2 ELSE Z=3:PRINT@7",
           "10 IF A THEN X=1:Y=2 ELSE Z=3:PRINT@7",
           {entry("PRINT@7")},
           printAts(0)},
          {"10 ELSE B=1 PRINT@7", "10 ELSE B=1 PRINT@7", {entry("PRINT@7")}, printAts(0)},
          // The later conversions still see the piece, whole and unchanged.
          {"10 PRINT@PEEK(100)", "10 PRINT@PEEK(200)", {entry("PRINT@PEEK(100)")}, countsText({{kPeek, 1}})},
          // Not code: no PRINT@ at all.
          {"10 A$=\"PRINT@\"", "10 A$=\"PRINT@\"", {}, printAts(0)},
          {"10 REM PRINT@ IS SLOW", "10 REM PRINT@ IS SLOW", {}, printAts(0)},
      });
}

TEST(ConvertPrintAt, AnOverlongBasedPositionIsFault6) {
  LineHarness harness;
  try {
    harness.convert("10 PRINT@&H11112222333344445,X");
    ADD_FAILURE() << "no fault";
  } catch (const Fault& fault) {
    EXPECT_EQ(fault.code(), 6);
  }
  EXPECT_EQ(harness.run.checkpoint, 85);
}

TEST(ConvertPrintAt, LeavesTheRewrittenPieceToTheLaterConversions) {
  LineHarness harness("57000,59000\r\n");
  EXPECT_EQ(harness.convert("10 PRINT@PEEK(57000),X"),
            "10 LOCATEPEEK(59000)MOD40,PEEK(59000)\\40:PRINTX");
  EXPECT_EQ(harness.count(kPrintAt), 1);
  EXPECT_EQ(harness.count(kPeek), 1);
  EXPECT_EQ(harness.report(), "");
}

// The conversion as a plain function: the dispatch relies on what it keeps in front, what it
// counts, and that a missing comma leaves the statement as it was, with its entry.
TEST(ConvertPrintAt, GivesTheTextInFrontTheNewStatementAndItsFailure) {
  LineHarness harness;
  AddressTable& table = harness.run.analysis.table;
  ProgramText out;
  const CodedStatement withComma("THEN PRINT@45,A$:");
  const ConversionResult converted = convertPrintAt({withComma, 5, table}, out);
  EXPECT_EQ(converted.keptInFront, 5u);
  EXPECT_TRUE(converted.rewritten);
  EXPECT_EQ(converted.count, 1);
  EXPECT_TRUE(converted.reason.empty());
  EXPECT_EQ(out.text(), "LOCATE5,1:PRINTA$:");

  const CodedStatement withoutComma("PRINT@45:");
  const ConversionResult failed = convertPrintAt({withoutComma, 0, table}, out);
  EXPECT_FALSE(failed.rewritten);
  EXPECT_EQ(failed.count, 0);
  EXPECT_EQ(failed.reason, kNoComma);
  EXPECT_EQ(failed.reported, "PRINT@45");
}

}  // namespace
}  // namespace rivlet::testing
