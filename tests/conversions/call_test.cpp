/*
 * Checks how a CALL with an address and optional A and HL values becomes an EXEC of the translated
 * address, with POKEs in front that store the values. Table-driven tests pass expectCalls a table
 * text and rows of the line as read, the line expected, the report entries and the counts. Tests
 * in which state must last over several lines drive one LineHarness themselves. A CALL that cannot
 * be converted stays as written, leaves its reason in the report and is not counted. The last
 * tests call the argument splitter and the character check directly.
 */
#include "conversions/call.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/line_harness.h"
#include "support/test_support.h"

namespace rivlet::testing {
namespace {

// The only pair is 100 to 200, so 999 serves as an address that is not found.
constexpr const char* kTable = "100,200,demo\r\n";

std::string notFound(std::string_view statement) {
  return " Line 10 --  " + std::string(statement) + " -- Translated address could not be found.";
}

std::string calls(int call) { return countsText({{kCall, call}}); }

// A converted CALL ends its piece with a blank or its colon; a final colon of a converted line
// is then dropped.
void expectCalls(const std::optional<std::string>& table, const std::vector<ConversionRow>& rows) {
  expectConversions(table, rows);
}

TEST(ConvertCall, WorkedExamples) {
  // The value for A goes to 63911, the low byte of HL to 63912 and its high byte to 63913: 300 is
  // 1 * 256 + 44, hence 44 and 1. The HL POKEs come first, then A, and EXEC last, since the values
  // must be in place when the routine starts. An argument left empty gets no POKE. CALL is also
  // found in lower case and right behind THEN.
  expectCalls(
      kTable,
      {
          {"10 CALL 100", "10 EXEC200 ", {}, calls(1)},
          {"10 CALL 100:", "10 EXEC200", {}, calls(1)},
          {"10 CALL 100::", "10 EXEC200:", {}, calls(1)},
          {"10 CALL 100:X=1", "10 EXEC200:X=1", {}, calls(1)},
          {"10 CALL 100,5", "10 POKE63911,5:EXEC200 ", {}, calls(1)},
          {"10 CALL 100,5,300", "10 POKE63912,44:POKE63913,1:POKE63911,5:EXEC200 ", {}, calls(1)},
          {"10 CALL 100,,300", "10 POKE63912,44:POKE63913,1:EXEC200 ", {}, calls(1)},
          {"10 CALL 100,,20", "10 POKE63912,20:POKE63913,0:EXEC200 ", {}, calls(1)},
          {"10 CALL 100, 5, 300",
           "10 POKE63912,44:POKE63913,1:POKE63911, 5:EXEC200 ",
           {},
           calls(1)},
          {"10 CALL 100,A,HL",
           "10 POKE63912,(HL)-(256*((HL)\\256)):POKE63913,(HL)\\256:POKE63911,A:EXEC200 ",
           {},
           calls(1)},
          {"10 call 100", "10 EXEC200 ", {}, calls(1)},
          {"10 THENCALL 100", "10 THENEXEC200 ", {}, calls(1)},
          // Not converted: the statement stays exactly as read.
          {"10 CALL 999", "10 CALL 999", {notFound("CALL 999")}, calls(0)},
          {"10 CALL 999:", "10 CALL 999:", {notFound("CALL 999")}, calls(0)},
      });
  // Without a table even the closing colon stays, because the line was not converted.
  expectCalls(std::nullopt,
              {{"10 CALL 100:",
                "10 CALL 100:",
                {" Line 10 --  CALL 100 -- Can't translate, no translation table exists!"},
                calls(0)}});
}

TEST(ConvertCall, SplitsAPlainNumberHlValueIntoItsBytes) {
  // The high byte is the quotient by 256 cut toward zero and the low byte is what remains, so -1
  // gives 0 and -1, and 300.5 gives 1 and 44.5. Blanks within the digits do not count: " 3 00" is
  // 300. An argument of blanks only is not an empty one and still gets its POKEs, with 0.
  expectCalls(kTable,
              {
                  {"10 CALL 100,,300", "10 POKE63912,44:POKE63913,1:EXEC200 ", {}, calls(1)},
                  {"10 CALL 100,,65535", "10 POKE63912,255:POKE63913,255:EXEC200 ", {}, calls(1)},
                  {"10 CALL 100,,65536", "10 POKE63912,0:POKE63913,256:EXEC200 ", {}, calls(1)},
                  {"10 CALL 100,,-1", "10 POKE63912,-1:POKE63913,0:EXEC200 ", {}, calls(1)},
                  {"10 CALL 100,,300.5", "10 POKE63912,44.5:POKE63913,1:EXEC200 ", {}, calls(1)},
                  {"10 CALL 100,,256*2", "10 POKE63912,0:POKE63913,1:EXEC200 ", {}, calls(1)},
                  {"10 CALL 100,,(300)", "10 POKE63912,0:POKE63913,0:EXEC200 ", {}, calls(1)},
                  {"10 CALL 100,,   ", "10 POKE63912,0:POKE63913,0:EXEC200 ", {}, calls(1)},
                  {"10 CALL 100,, 3 00", "10 POKE63912,44:POKE63913,1:EXEC200 ", {}, calls(1)},
                  {"10 CALL 100,,0", "10 POKE63912,0:POKE63913,0:EXEC200 ", {}, calls(1)},
              });
}

TEST(ConvertCall, WritesAnHlExpressionOutAsWritten) {
  expectCalls(kTable,
              {
                  {"10 CALL 100,,H+1",
                   "10 POKE63912,(H+1)-(256*((H+1)\\256)):POKE63913,(H+1)\\256:EXEC200 ",
                   {},
                   calls(1)},
                  {"10 CALL 100,, H ",
                   "10 POKE63912,( H )-(256*(( H )\\256)):POKE63913,( H )\\256:EXEC200 ",
                   {},
                   calls(1)},
                  {"10 CALL 100,,&H100",
                   "10 POKE63912,(&H100)-(256*((&H100)\\256)):POKE63913,(&H100)\\256:EXEC200 ",
                   {},
                   calls(1)},
                  {"10 CALL 100,,2^8",
                   "10 POKE63912,(2^8)-(256*((2^8)\\256)):POKE63913,(2^8)\\256:EXEC200 ",
                   {},
                   calls(1)},
              });
}

TEST(ConvertCall, LooksUpTheAddressAsParsed) {
  // The address is compared as a number, so 1E2 and 0100 both find 100, while 100.5 needs a pair
  // of its own and is not cut to 100. A remark behind the address is not part of it.
  expectCalls("100,200\r\n100.5,300\r\n", {
                                              {"10 CALL 100.5", "10 EXEC300 ", {}, calls(1)},
                                              {"10 CALL 100 'x", "10 EXEC200 'x", {}, calls(1)},
                                              {"10 CALL 100'x", "10 EXEC200 'x", {}, calls(1)},
                                              {"10 CALL 1E2", "10 EXEC200 ", {}, calls(1)},
                                              {"10 CALL 0100", "10 EXEC200 ", {}, calls(1)},
                                          });
  expectCalls(kTable, {{"10 CALL 100.5", "10 CALL 100.5", {notFound("CALL 100.5")}, calls(0)}});
  expectCalls("100,62500.5\r\n", {{"10 CALL 100", "10 EXEC62500.5 ", {}, calls(1)}});
}

// A remark behind a CALL stays behind the new text, an empty one after REM as much as any:
// REM is no argument, and the EXEC must not land in the remark.
TEST(ConvertCall, ARemarkStaysBehindTheNewText) {
  // The A value is copied with its trailing blank, hence "5 :" in front of EXEC. With an HL value
  // between them that blank is gone, since the A text then ends at the comma and the HL number is
  // written anew. EXEC gets one blank before the remark even where the CALL had none.
  expectCalls(
      kTable,
      {
          {"10 CALL 100 REM", "10 EXEC200 REM", {}, calls(1)},
          {"10 CALL 100REM", "10 EXEC200 REM", {}, calls(1)},
          {"10 CALL 100 rem", "10 EXEC200 rem", {}, calls(1)},
          {"10 CALL 100 REM X", "10 EXEC200 REM X", {}, calls(1)},
          {"10 CALL 100 '", "10 EXEC200 '", {}, calls(1)},
          {"10 CALL 100,5 REM", "10 POKE63911,5 :EXEC200 REM", {}, calls(1)},
          {"10 CALL 100,5 REM X", "10 POKE63911,5 :EXEC200 REM X", {}, calls(1)},
          {"10 CALL 100,5 '", "10 POKE63911,5 :EXEC200 '", {}, calls(1)},
          {"10 CALL 100,5,300 REM",
           "10 POKE63912,44:POKE63913,1:POKE63911,5:EXEC200 REM",
           {},
           calls(1)},
          {"10 CALL 100,5,300 'X",
           "10 POKE63912,44:POKE63913,1:POKE63911,5:EXEC200 'X",
           {},
           calls(1)},
          // A REM inside a word begins the remark too, as «CALL 100 PREMX» does.
          {"10 CALL 100 PREM", "10 EXEC200 REM", {}, calls(1)},
      });
}

TEST(ConvertCall, ArgumentsThatDoNotBeginWithADigitAreNotLookedUp) {
  auto notANumber = [](std::string_view statement) {
    return " Line 10 --  " + std::string(statement) +
           " -- Address is not a number, can't translate.";
  };
  // CALL X,1,2,3 is reported for its address and not for its number of arguments: the splitter
  // gives up at once when there is no number and so never sees a fourth argument.
  expectCalls(kTable,
              {
                  {"10 RECALL=1", "10 RECALL=1", {notANumber("CALL=1")}, calls(0)},
                  {"10 CALL &H100", "10 CALL &H100", {notANumber("CALL &H100")}, calls(0)},
                  {"10 CALL X", "10 CALL X", {notANumber("CALL X")}, calls(0)},
                  {"10 CALL -A", "10 CALL -A", {notANumber("CALL -A")}, calls(0)},
                  {"10 CALL - ", "10 CALL - ", {notANumber("CALL - ")}, calls(0)},
                  {"10 CALL:", "10 CALL:", {notANumber("CALL")}, calls(0)},
                  {"10 CALL \"100\"", "10 CALL \"100\"", {notANumber("CALL \"100\"")}, calls(0)},
                  {"10 CALL X,1,2,3", "10 CALL X,1,2,3", {notANumber("CALL X,1,2,3")}, calls(0)},
                  // In a remark: no CALL at all.
                  {"10 REM CALL", "10 REM CALL", {}, calls(0)},
              });
  // Not even a pair for 0 makes one an address.
  expectCalls("0,5\r\n", {{"10 CALL X", "10 CALL X", {notANumber("CALL X")}, calls(0)}});
  // Without a table the reason stays the table's.
  expectCalls(std::nullopt,
              {{"10 CALL X",
                "10 CALL X",
                {" Line 10 --  CALL X -- Can't translate, no translation table exists!"},
                calls(0)}});
}

TEST(ConvertCall, ATableGoneAtTheFirstLookupIsReportedAsMissing) {
  LineHarness harness(kTable);
  // The fault is set after the harness has been built with a table, and still takes effect because
  // the file is first read at the first lookup.
  harness.files.find("NEC100.DAT")->openReadFault = 53;
  EXPECT_EQ(harness.convert("10 CALL 100:"), "10 CALL 100:");
  // The failed read leaves the table marked as missing, so the second line gets the same reason as
  // the first and not that of an address not found.
  EXPECT_TRUE(harness.run.analysis.table.missing());
  EXPECT_EQ(harness.convert("20 CALL 100"), "20 CALL 100");
  EXPECT_EQ(harness.count(kCall), 0);
  EXPECT_EQ(harness.report(),
            investigationSection(
                {" Line 10 --  CALL 100 -- Can't translate, no translation table exists!",
                 " Line 20 --  CALL 100 -- Can't translate, no translation table exists!"}));
}

TEST(ConvertCall, EndsAPieceWithoutColonWithOneBlank) {
  LineHarness harness(kTable);
  EXPECT_EQ(harness.convert("10 IF A THEN CALL 100 ELSE PRINT"), "10 IF A THEN EXEC200 ELSE PRINT");
  EXPECT_EQ(harness.convert("20 IF A THEN CALL 100ELSE PRINT"), "20 IF A THEN EXEC200 ELSE PRINT");
  EXPECT_EQ(harness.convert("30 CALL 100:CALL 100"), "30 EXEC200:EXEC200 ");
  EXPECT_EQ(harness.count(kCall), 4);
  EXPECT_EQ(harness.report(), "");
}

// The machine takes -32768 to -1 as 65536 + n: "-", blanks and digits are a number.
TEST(ConvertCall, TakesANegativeAddressAsTheMachineDoes) {
  // -86 is looked up as 65536 - 86 = 65450 and -32768 as 32768. -40000 is out of that range and
  // finds the pair written as -40000. -5 becomes 65531, which has no pair, and the report shows it
  // as written.
  expectCalls("65450,65128,x\r\n32768,100\r\n-40000,300\r\n",
              {
                  {"10 CALL -86", "10 EXEC65128 ", {}, calls(1)},
                  {"10 CALL - 86,5", "10 POKE63911,5:EXEC65128 ", {}, calls(1)},
                  {"10 CALL -00086", "10 EXEC65128 ", {}, calls(1)},
                  {"10 CALL -32768", "10 EXEC100 ", {}, calls(1)},
                  // Beyond -32768 the number as written is looked up.
                  {"10 CALL -40000", "10 EXEC300 ", {}, calls(1)},
                  {"10 CALL -5", "10 CALL -5", {notFound("CALL -5")}, calls(0)},
              });
}

// The A and HL values are split at commas outside parentheses.
TEST(ConvertCall, SplitsItsArgumentsAtCommasOutsideParentheses) {
  // FNA(1,2) is one value for A, and the 3 behind it is HL. F(2,3,4) is one value as well, so only
  // a further comma outside the parentheses makes a fourth argument.
  const std::string tooMany = " -- Too many arguments, can't translate.";
  expectCalls(kTable,
              {
                  {"10 CALL 100,FNA(1,2),3",
                   "10 POKE63912,3:POKE63913,0:POKE63911,FNA(1,2):EXEC200 ",
                   {},
                   calls(1)},
                  {"10 CALL 100,1,F(2,3,4)",
                   "10 POKE63912,(F(2,3,4))-(256*((F(2,3,4))\\256)):POKE63913,(F(2,3,4))\\256:"
                   "POKE63911,1:EXEC200 ",
                   {},
                   calls(1)},
                  {"10 CALL 100,1,F(2,3),4",
                   "10 CALL 100,1,F(2,3),4",
                   {" Line 10 --  CALL 100,1,F(2,3),4" + tooMany},
                   calls(0)},
                  {"10 CALL 100,1,2,(3)",
                   "10 CALL 100,1,2,(3)",
                   {" Line 10 --  CALL 100,1,2,(3)" + tooMany},
                   calls(0)},
                  {"10 CALL 100,1,2,\"X\"",
                   "10 CALL 100,1,2,\"X\"",
                   {" Line 10 --  CALL 100,1,2,\"X\"" + tooMany},
                   calls(0)},
              });
}

// A Model 100 address passed in HL reaches the NEC's routine unchanged: converted, and reported
// when the table holds the plain number.
TEST(ConvertCall, ReportsAnHlValueThatTheTableHolds) {
  // The NEC address shown in the entry is the table's second column for the HL value. The
  // statement keeps its blanks and its remark, but not its closing colon.
  auto hlEntry = [](std::string_view statement, std::string_view nec) {
    return " Line 10 --  " + std::string(statement) + " -- HL value is a Model 100 address (NEC " +
           std::string(nec) + " in the table): check it.";
  };
  // 4514 is the address called and 64659 the HL value under test. 300 maps to itself, which shows
  // that an entry comes from the value being in the table, not from the two addresses being
  // different.
  const std::string table = "4514,4600\r\n64659,64376\r\n300,300\r\n";
  // The entry is only a warning: the CALL is converted and counted, and HL keeps its value, 64659
  // being 252 * 256 + 147. The same number in A gives no entry. Where a POKE in the same piece had
  // 64659 translated to 64376 first, the POKEs store 251 * 256 + 120 and nothing is reported.
  expectCalls(table,
              {
                  {"10 CALL4514,,64659",
                   "10 POKE63912,147:POKE63913,252:EXEC4600 ",
                   {hlEntry("CALL4514,,64659", "64376")},
                   calls(1)},
                  {"10 CALL 4514,1, 300 ",
                   "10 POKE63912,44:POKE63913,1:POKE63911,1:EXEC4600 ",
                   {hlEntry("CALL 4514,1, 300 ", "300")},
                   calls(1)},
                  {"10 CALL 4514,,064659:X=1",
                   "10 POKE63912,147:POKE63913,252:EXEC4600:X=1",
                   {hlEntry("CALL 4514,,064659", "64376")},
                   calls(1)},
                  {"10 CALL 4514,,64659 'X",
                   "10 POKE63912,147:POKE63913,252:EXEC4600 'X",
                   {hlEntry("CALL 4514,,64659 'X", "64376")},
                   calls(1)},
                  // Not a plain whole number, or not in the table: no entry.
                  {"10 CALL 4514,,64659+0",
                   "10 POKE63912,147:POKE63913,252:EXEC4600 ",
                   {},
                   calls(1)},
                  {"10 CALL 4514,,-300",
                   "10 POKE63912,-44:POKE63913,-1:EXEC4600 ",
                   {},
                   calls(1)},
                  {"10 CALL 4514,,300.0",
                   "10 POKE63912,44:POKE63913,1:EXEC4600 ",
                   {},
                   calls(1)},
                  {"10 CALL 4514,,301", "10 POKE63912,45:POKE63913,1:EXEC4600 ", {}, calls(1)},
                  {"10 CALL 4514,64659", "10 POKE63911,64659:EXEC4600 ", {}, calls(1)},
                  // A CALL that does not convert looks nothing up in HL.
                  {"10 CALL 999,,64659", "10 CALL 999,,64659", {notFound("CALL 999,,64659")}, calls(0)},
              });
  // A value the POKE translation of the piece wrote is a NEC address already.
  expectCalls(table, {{"10 POKE 1,2 CALL 4514,,64659",
                       "10 POKE 1,2 POKE63912,120:POKE63913,251:EXEC4600 ",
                       {},
                       countsText({{kCall, 1}, {kPoke, 1}})}});
}

TEST(ConvertCall, RefusesAFourthArgument) {
  const std::string tooMany = " -- Too many arguments, can't translate.";
  // Commas behind the third argument are harmless as long as only commas or blanks follow; a value
  // after them, as in 100,1,2,,3, makes the CALL refused. 999 has no pair, yet the reason given is
  // the number of arguments.
  expectCalls(
      kTable,
      {
          {"10 CALL 100,1,2,3",
           "10 CALL 100,1,2,3",
           {" Line 10 --  CALL 100,1,2,3" + tooMany},
           calls(0)},
          {"10 CALL 100,1,2,3:",
           "10 CALL 100,1,2,3:",
           {" Line 10 --  CALL 100,1,2,3" + tooMany},
           calls(0)},
          {"10 CALL 100,1,2,,3",
           "10 CALL 100,1,2,,3",
           {" Line 10 --  CALL 100,1,2,,3" + tooMany},
           calls(0)},
          {"10 CALL 999,1,2,3",
           "10 CALL 999,1,2,3",
           {" Line 10 --  CALL 999,1,2,3" + tooMany},
           calls(0)},
          {"10 CALL 100,1,2,", "10 POKE63912,2:POKE63913,0:POKE63911,1:EXEC200 ", {}, calls(1)},
          {"10 CALL 100,1,2,,,", "10 POKE63912,2:POKE63913,0:POKE63911,1:EXEC200 ", {}, calls(1)},
          // Blanks after the third comma are no argument: the one in front of ELSE is kept.
          {"10 CALL 100,1,2, ", "10 POKE63912,2:POKE63913,0:POKE63911,1:EXEC200 ", {}, calls(1)},
      });
  // The argument count is checked before anything is looked up.
  expectCalls(std::nullopt, {{"10 CALL 100,1,2,3",
                              "10 CALL 100,1,2,3",
                              {" Line 10 --  CALL 100,1,2,3" + tooMany},
                              calls(0)}});
}

TEST(ConvertCall, FourthArgumentLeavesTheNextPieceAlone) {
  LineHarness harness(kTable);
  // The piece ends in front of ELSE, so the 30 behind it is no argument of the CALL, and the blank
  // after the third comma remains the only one before ELSE.
  EXPECT_EQ(harness.convert("5 IF A THEN CALL 100,1,2, ELSE 30"),
            "5 IF A THEN POKE63912,2:POKE63913,0:POKE63911,1:EXEC200 ELSE 30");
  // The refusal covers one statement: the first CALL keeps its text and its colon, and the next
  // one in the same line converts.
  EXPECT_EQ(harness.convert("10 CALL 100,1,2,3:CALL 100"), "10 CALL 100,1,2,3:EXEC200 ");
  // A comma in a string is none of the CALL's.
  EXPECT_EQ(harness.convert("20 CALL 100,ASC(\"X,Y\")"), "20 POKE63911,ASC(\"X,Y\"):EXEC200 ");
  EXPECT_EQ(harness.count(kCall), 3);
}

// ---------------------------------------------------------------------------------------------
// splitCallArguments and hasCharAboveNine

TEST(SplitCallArguments, SplitsAtCommasKeepingBlanks) {
  // The expected address is a Number and not text, because that is what the table lookup takes.
  // The two argument texts are compared with their blanks.
  struct SplitRow {
    std::string_view text;
    Number address;
    std::string_view aText;
    std::string_view hlText;
    bool fourth;
  };
  // An argument keeps the blanks next to its commas, as " 5" and "5 " show. A closing parenthesis
  // without an opening one does not hide the comma after it: A),B is still two arguments. -32769
  // lies outside the range that is counted from 65536 and stays negative, and -0 is 0, not 65536.
  const SplitRow rows[] = {
      {"100", 100, "", "", false},
      {" 100", 100, "", "", false},
      {"100,5", 100, "5", "", false},
      {"100,,300", 100, "", "300", false},
      {"100, 5", 100, " 5", "", false},
      {"100 ,5 , 6 ", 100, "5 ", " 6 ", false},
      {"100 'x", 100, "", "", false},
      {"1E2", 100, "", "", false},
      {"100.5", 100.5F, "", "", false},
      {"100,1,2,", 100, "1", "2", false},
      {"100,1,2,,,", 100, "1", "2", false},
      {"100,1,2,3", 100, "1", "2", true},
      {"100,1,2,,3", 100, "1", "2", true},
      {"100,1,2, ", 100, "1", "2", false},
      {"100,1,2, X", 100, "1", "2", true},
      // A comma in a string is no comma of the CALL's.
      {"100,A$,\"X,Y\"", 100, "A$", "\"X,Y\"", false},
      {"0", 0, "", "", false},
      // Commas inside parentheses belong to their argument.
      {"100,FNA(1,2),3", 100, "FNA(1,2)", "3", false},
      {"100,1,F(2,3,4)", 100, "1", "F(2,3,4)", false},
      {"100,1,F(2,3),4", 100, "1", "F(2,3)", true},
      {"100,A),B", 100, "A)", "B", false},
      // A negative address as the machine takes it.
      {"-86", 65450, "", "", false},
      {"- 86,5", 65450, "5", "", false},
      {"-32768", 32768, "", "", false},
      {"-32769", -32769, "", "", false},
      {"-0", 0, "", "", false},
  };
  for (const SplitRow& row : rows) {
    SCOPED_TRACE(std::string("«") + std::string(row.text) + "»");
    // The statement needs a name so that it lives as long as the arguments, whose texts are read
    // further down; a temporary would be gone by then.
    const CodedStatement text(row.text);  // the arguments are stretches of it
    const CallArguments arguments = splitCallArguments(text);
    EXPECT_TRUE(arguments.isNumber);
    EXPECT_EQ(arguments.address, row.address);
    EXPECT_EQ(arguments.aText.text(), row.aText);
    EXPECT_EQ(arguments.hlText.text(), row.hlText);
    EXPECT_EQ(arguments.fourthArgument, row.fourth);
  }
}

// A number needs a digit in front, or "-" and blanks and then a digit; .5 and "- ,1" do not
// qualify. Every field then keeps its empty value, and since 0 can also be a real address,
// isNumber has to be asked before address is used.
TEST(SplitCallArguments, GivesNothingWhenTheTextDoesNotBeginWithADigit) {
  const std::string_view rows[] = {"",   "   ", "&H100", "-A", "-",      "- ,1",
                                   "A", "=1",  ",100",  ".5", "X,1,2,3", "--5"};
  for (const std::string_view text : rows) {
    SCOPED_TRACE(std::string("«") + std::string(text) + "»");
    const CodedStatement coded(text);
    const CallArguments arguments = splitCallArguments(coded);
    EXPECT_FALSE(arguments.isNumber);
    // Even text that follows a comma, as in X,1,2,3, is not split off once the address has failed.
    EXPECT_EQ(arguments.address, 0);
    EXPECT_TRUE(arguments.aText.empty());
    EXPECT_TRUE(arguments.hlText.empty());
    EXPECT_FALSE(arguments.fourthArgument);
  }
}

TEST(HasCharAboveNine, TellsANumberFromAnExpression) {
  struct CharRow {
    std::string_view text;
    bool above;
  };
  const CharRow rows[] = {
      {"", false},         {"0123456789", false}, {" +-.*/()", false}, {"&", false},
      {"!\"#$%',", false}, {":", true},           {"A", true},         {"a", true},
      {"\\", true},        {"^", true},           {"<", true},         {"=", true},
      {">", true},         {"12A", true},         {"\x80", true},      {"\xFF", true},
      {"\x01", false},
  };
  for (const CharRow& row : rows) {
    SCOPED_TRACE(std::string("«") + std::string(row.text) + "»");
    EXPECT_EQ(hasCharAboveNine(row.text), row.above);
  }
}

}  // namespace
}  // namespace rivlet::testing
