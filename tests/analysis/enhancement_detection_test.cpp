/*
 * Checks two flags that a run keeps about its listing: one for a LINE that is not LINE INPUT, one
 * for a CHR$ whose argument begins with a number above 127. The table tests give each row its own
 * harness and compare the flags, the returned line and the report. The later tests convert one
 * line, or several in a row on one harness, where flags set by earlier lines carry over, so the
 * order of the calls matters. The last test calls the character scan directly.
 */
#include "analysis/enhancement_detection.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/line_harness.h"
#include "primitives/fault.h"
#include "support/test_support.h"

namespace rivlet::testing {
namespace {

// Seventeen hexadecimal digits: more than 64 bits.
constexpr std::string_view kOverlongHex = "&H11112222333344445";

struct FlagRow {
  std::string_view line;
  bool lineStatementSeen;
  bool highCharCodeSeen;
};

template <std::size_t N>
void expectFlags(const FlagRow (&rows)[N]) {
  for (const FlagRow& row : rows) {
    SCOPED_TRACE(row.line);
    // A new harness for each row, because the flags are never cleared: with a shared one, the
    // first row that sets a flag would make the later rows that expect false fail.
    LineHarness harness;
    // The scan changes nothing in the line and writes nothing to the report.
    EXPECT_EQ(harness.convert(row.line), row.line);
    EXPECT_EQ(harness.run.analysis.enhancements.lineStatementSeen, row.lineStatementSeen);
    EXPECT_EQ(harness.run.analysis.enhancements.highCharCodeSeen, row.highCharCodeSeen);
    EXPECT_EQ(harness.report(), "");
  }
}

// LINE is found as bare text with no word boundary before it, so LILINE and OUTLINE count. The
// exception for INPUT covers one LINE only: in LINE INPUT A$:LINE (0,0)-(1,1) the second still
// sets the flag.
TEST(EnhancementDetection, TheLineStatementInCodeSetsTheLineFlag) {
  const FlagRow rows[] = {
      {"10 LINE (0,0)-(239,63),1", true, false},
      {"10 line (0,0)-(1,1)", true, false},
      {"10 LILINE", true, false},
      {"10 OUTLINE=1", true, false},
      {"10 LINE", true, false},
      {"10 LINEINPUTX", false, false},
      // LINE INPUT reads a line: after blanks only, and INPUT in code.
      {"10 LINE INPUT A$", false, false},
      {"10 line   input A$", false, false},
      {"10 LINE\tINPUT A$", true, false},
      {"10 LINE \"INPUT\"", true, false},
      {"10 LINE INPUT A$:LINE (0,0)-(1,1)", true, false},
      // Not code.
      {"10 REM OUTLINE", false, false},
      {"10 A$=\"Lines\"", false, false},
      {"10 DATA LINE", false, false},
      {"10 LIN E", false, false},
      {"10 LIEN", false, false},
      {"10 PRINT", false, false},
  };
  expectFlags(rows);
}

// The argument lies between the first ( and the first ) in code after CHR$, and only its leading
// number is compared, unrounded, with 127. So 127.4 counts, 200+A gives 200, and A+200 has no
// leading number. Without a ) there is no argument. In CHR$(CHR$(200)) the outer argument gives no
// number, but the scan goes on inside it and finds 200.
TEST(EnhancementDetection, ACharCodeAbove127SetsTheHighCodeFlag) {
  const FlagRow rows[] = {
      {"10 PRINT CHR$(128)", false, true},
      {"10 PRINT CHR$(127)", false, false},
      {"10 PRINT CHR$(127.4)", false, true},
      {"10 PRINT CHR$(255)", false, true},
      {"10 PRINT CHR$ (200)", false, true},
      {"10 PRINT CHR$( 200 )", false, true},
      {"10 PRINT chr$(200)", false, true},
      {"10 PRINT CHR$(2 00)", false, true},
      {"10 PRINT CHR$(27);CHR$(200)", false, true},
      {"10 PRINT CHR$(200);CHR$(27)", false, true},
      {"10 PRINT CHR$(ASC(A$)+128)", false, false},
      {"10 PRINT CHR$(200", false, false},
      {"10 PRINT CHR$(200+(A)", false, true},
      {"10 PRINT CHR$(200+A)", false, true},
      {"10 PRINT CHR$(A+200)", false, false},
      {"10 PRINT CHR$(&HF0)", false, true},
      {"10 PRINT CHR$(&H7F)", false, false},
      {"10 PRINT CHR$(&O377)", false, true},
      {"10 PRINT CHR$(1E3)", false, true},
      // The argument read in the case it stands in, as an upper-case copy would read it.
      {"10 print cHr$(&hf0)", false, true},
      {"10 print chr$(&h7f)", false, false},
      {"10 print chr$(&o377)", false, true},
      {"10 print chr$(&b11111111)", false, true},
      {"10 print chr$(1e3)", false, true},
      {"10 print chr$(1d2)", false, false},
      {"10 PRINT CHR$()", false, false},
      {"10 PRINT CHR$)(200)", false, false},     // the ")" before the "(": empty argument
      {"10 PRINT CHR$;CHR$(200)", false, true},  // the first takes the second's parentheses
      {"10 PRINT CHR$(CHR$(200))", false, true},
      // Only in code: not in a string or a remark, and the parentheses in code too.
      {"10 A$=\"CHR$(200)\"", false, false},
      {"10 ' CHR$(200)", false, false},
      {"10 PRINT CHR$(200+LEN(\")\"))", false, true},
      {"10 PRINT CHR(200)", false, false},
      {"10 PRINT CHCHR$(200)", false, true},
      {"10 LINE (0,0)-(1,1):PRINT CHR$(200)", true, true},
  };
  expectFlags(rows);
}

TEST(EnhancementDetection, ACharCodeWithoutParenthesesEndsTheScan) {
  // Searching again from the start of the line would never end here.
  const FlagRow rows[] = {
      {"10 PRINT CHR$", false, false},
      {"10 PRINT CHR$(65);CHR$", false, false},
      {"10 PRINT CHR$(65);CHR$;CHR$", false, false},
      {"10 PRINT CHR$(200);CHR$", false, true},
  };
  expectFlags(rows);
}

TEST(EnhancementDetection, ScansEveryLineForLineAndNeverClearsTheFlags) {
  LineHarness harness;
  harness.convert("10 PRINT CHR$(20)");
  EXPECT_FALSE(harness.run.analysis.enhancements.highCharCodeSeen);
  harness.convert("20 PRINT CHR$(200)");
  EXPECT_TRUE(harness.run.analysis.enhancements.highCharCodeSeen);
  EXPECT_FALSE(harness.run.analysis.enhancements.lineStatementSeen);
  harness.convert("30 LINE (1,1)-(2,2)");
  EXPECT_TRUE(harness.run.analysis.enhancements.lineStatementSeen);
  // Neither a low code nor an empty line may clear what earlier lines set.
  harness.convert("40 PRINT CHR$(1)");
  harness.convert("");
  EXPECT_TRUE(harness.run.analysis.enhancements.lineStatementSeen);
  EXPECT_TRUE(harness.run.analysis.enhancements.highCharCodeSeen);
}

TEST(EnhancementDetection, AnOverlongBasedConstantInACharCodeIsFault6) {
  LineHarness harness;
  // A start value other than 85 lets the last check show that the conversion itself moved the
  // checkpoint before the fault.
  harness.run.checkpoint = 3;
  const std::string line = "10 PRINT CHR$(" + std::string(kOverlongHex) + ")";
  try {
    harness.convert(line);
    ADD_FAILURE() << "no fault";
  } catch (const Fault& fault) {
    EXPECT_EQ(fault.code(), 6);
  }
  EXPECT_EQ(harness.run.checkpoint, 85);
}

TEST(EnhancementDetection, KeepsScanningTheLineThatSetTheFlag) {
  LineHarness harness;
  // CHR$(200) sets the flag first, so the fault can only come from the second CHR$: a flag set
  // within a line does not stop that line's scan.
  const std::string line = "10 PRINT CHR$(200);CHR$(" + std::string(kOverlongHex) + ")";
  try {
    harness.convert(line);
    ADD_FAILURE() << "no fault";
  } catch (const Fault& fault) {
    EXPECT_EQ(fault.code(), 6);
  }
}

TEST(EnhancementDetection, ScansNoCharCodesOnceTheFlagIsSet) {
  LineHarness harness;
  harness.convert("10 PRINT CHR$(200)");
  // This constant is fault 6 when read as a CHR$ argument, so a normal return shows that the
  // argument was not read.
  const std::string line = "20 PRINT CHR$(" + std::string(kOverlongHex) + ")";
  EXPECT_EQ(harness.convert(line), line);
  EXPECT_TRUE(harness.run.analysis.enhancements.highCharCodeSeen);
}

TEST(EnhancementDetection, AnOverlongConstantOutsideACharCodeArgumentIsNoFault) {
  LineHarness harness;
  const std::string line = "10 PRINT CHR$(1)+" + std::string(kOverlongHex);
  EXPECT_EQ(harness.convert(line), line);
  EXPECT_FALSE(harness.run.analysis.enhancements.highCharCodeSeen);
}

TEST(ScanCharCodes, ReadsTheUpperCaseCopyGiven) {
  EnhancementFlags flags;
  scanCharCodes("A$=CHR$(27)+CHR$(128)", flags);
  EXPECT_TRUE(flags.highCharCodeSeen);
  EXPECT_FALSE(flags.lineStatementSeen);

  EnhancementFlags none;
  // 127 is the limit itself, and ASC(B$)+200 does not begin with a number.
  scanCharCodes("CHR$(127):CHR$(ASC(B$)+200)", none);
  EXPECT_FALSE(none.highCharCodeSeen);
}

}  // namespace
}  // namespace rivlet::testing
