#include "analysis/line_intake.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/line_harness.h"
#include "support/test_support.h"

namespace rivlet::testing {
namespace {

// ---------------------------------------------------------------------------------------------
// Accepted lines: the target line and the number text taken from them.

struct AcceptedRow {
  std::string_view line;
  std::string_view target;  // as the main loop writes it, one final colon removed
  std::string_view lineNumberText;
};

TEST(LineIntake, AcceptsEveryLineFormTheMachineLoadsAndKeepsTheRestAsRead) {
  const AcceptedRow rows[] = {
      {"10 PRINT X", "10 PRINT X", "10"},
      {"10  PRINT X", "10  PRINT X", "10"},  // the second blank belongs to the first piece
      {"10 ", "10 ", "10"},
      {"10   ", "10   ", "10"},
      {"30", "30", "30"},  // a number with no statement
      {"", " ", ""},
      {"12345 END", "12345 END", "12345"},
      {"00010 X", "00010 X", "00010"},
      {"0 X", "0 X", "0"},
      {"9 X", "9 X", "9"},
      // Crunched: no blank after the number, nothing inserted.
      {"10PRINT X", "10PRINT X", "10"},
      {"100WIDTH40", "100WIDTH40", "100"},
      {"0'X", "0'X", "0"},
      {"1'X", "1'X", "1"},
      {"10PRI X", "10PRI X", "10"},
      {"1A CLS", "1A CLS", "1"},
      {"10	CLS", "10	CLS", "10"},  // a tab after the number is statement text
      {"1	X Y", "1	X Y", "1"},
      // Blanks and tabs in front of the number go; a line of nothing else is an empty line.
      {" 10 PRINT", "10 PRINT", "10"},
      {"\t10 X", "10 X", "10"},
      {" \t 20END", "20END", "20"},
      {" ", " ", ""},
      {"\t", " ", ""},
      {"  \t  ", " ", ""},
      // Nothing converted: the line as read, its final colon too.
      {"10 PRINT:", "10 PRINT:", "10"},
      {"10 PRINT::", "10 PRINT::", "10"},
      {"10 A=1: B=2", "10 A=1: B=2", "10"},
      {"10 PRINT \"\xE9\xFF\"", "10 PRINT \"\xE9\xFF\"", "10"},
  };
  for (const AcceptedRow& row : rows) {
    SCOPED_TRACE(visible(row.line));
    LineHarness harness;
    EXPECT_EQ(harness.convert(row.line), row.target);
    EXPECT_EQ(harness.run.analysis.line.lineNumberText, row.lineNumberText);
    EXPECT_EQ(harness.run.analysis.line.text, row.lineNumberText.empty() ? "" : row.target);
    EXPECT_EQ(harness.report(), "");
  }
}

TEST(LineIntake, ConvertsCrunchedLinesAndLinesAfterBlanks) {
  const AcceptedRow rows[] = {
      {"10PRINT@0,\"A\"", "10LOCATE0,0:PRINT\"A\"", "10"},
      {"  20 PRINT@40,X", "20 LOCATE0,1:PRINTX", "20"},
      {"\t30POKE 61000,1", "30POKE 62500,1", "30"},
      {"40?PEEK(61000)", "40?PEEK(62500)", "40"},
  };
  for (const AcceptedRow& row : rows) {
    SCOPED_TRACE(visible(row.line));
    LineHarness harness("61000,62500\r\n");
    EXPECT_EQ(harness.convert(row.line), row.target);
    EXPECT_EQ(harness.run.analysis.line.lineNumberText, row.lineNumberText);
  }
}

TEST(LineIntake, TheFirstPieceBeginsWithTheSecondBlank) {
  // The failure entry shows the piece as the splitter cut it.
  LineHarness harness("61000,62500\r\n");
  EXPECT_EQ(harness.convert("10  POKE 5,7"), "10  POKE 5,7");
  EXPECT_EQ(harness.report(),
            "*** Lines to investigate:\r\n\r\n"
            " Line 10 --   POKE 5,7 -- Translated address could not be found.\r\n");
}

TEST(LineIntake, NothingOfOneLineCarriesIntoTheNext) {
  LineHarness harness;
  EXPECT_EQ(harness.convert("12345 PRINT A,B:C"), "12345 PRINT A,B:C");
  EXPECT_EQ(harness.convert(""), " ");
  EXPECT_EQ(harness.run.analysis.line.lineNumberText, "");
  EXPECT_EQ(harness.convert("7 X"), "7 X");
}

// ---------------------------------------------------------------------------------------------
// Rejected lines: direct statements.

TEST(LineIntake, RejectsLinesWithoutALineNumberAndShowsNothingOfThem) {
  // The rejection holds the line as read, blanks in front included.
  const std::string_view rows[] = {
      "123456 END",
      "123456",
      "  1234567X",
      "A10 X",
      "/1 X",
      ":1 X",
      " PRINT",
      "\tREM 10",
      "\xB1"
      "0 X",
      "PRINT@0,A$",
      "REM 10",
      "-1 X",
      "+1 X",
  };
  for (const std::string_view line : rows) {
    SCOPED_TRACE(visible(line));
    LineHarness harness;
    harness.run.checkpoint = 3;
    try {
      harness.convert(line);
      ADD_FAILURE() << "not rejected";
    } catch (const LineRejection& rejection) {
      EXPECT_EQ(rejection.line(), line);
    }
    EXPECT_EQ(harness.console(), "");
    EXPECT_EQ(harness.run.checkpoint, 3);  // the rejection comes before the checkpoint
    EXPECT_EQ(harness.report(), "");
  }
}

TEST(LineIntake, RejectionWritesNoReportEntryEvenForAnInvestigatedWord) {
  LineHarness harness;
  EXPECT_THROW(harness.convert("OPEN \"COM:\" FOR INPUT AS 1"), LineRejection);
  EXPECT_THROW(harness.convert("LINE (0,0)-(1,1)"), LineRejection);
  EXPECT_FALSE(harness.run.analysis.enhancements.lineStatementSeen);
  EXPECT_EQ(harness.console(), "");
  EXPECT_EQ(harness.report(), "");
}

TEST(LineIntake, RejectionAfterAcceptedLinesLeavesTheirProgressAndEntries) {
  LineHarness harness;
  harness.convert("10 KEY ON");
  EXPECT_THROW(harness.convert("PRINT 1"), LineRejection);
  EXPECT_EQ(harness.console(), "\r10");
  EXPECT_EQ(harness.report(),
            "*** Lines to investigate:\r\n\r\n"
            " Line 10  --  Occurrence(s) of KEY ON\r\n");
}

// ---------------------------------------------------------------------------------------------
// Progress on the console and the checkpoint.

TEST(LineIntake, ShowsEachNumberTextAfterACarriageReturn) {
  LineHarness harness;
  harness.convert("10 A");
  harness.convert("");
  harness.convert("12345 B");
  harness.convert("1 C");     // the tail of the longer number is not cleared
  harness.convert("  1A D");  // the digits only
  EXPECT_EQ(harness.console(), "\r10\r\r12345\r1\r1");
}

TEST(LineIntake, EmptyLineWritesOnlyTheCarriageReturnAndNoEntry) {
  LineHarness harness;
  EXPECT_EQ(harness.convert(""), " ");
  EXPECT_EQ(harness.console(), "\r");
  EXPECT_EQ(harness.report(), "");
}

TEST(LineIntake, SetsCheckpoint85OnceTheLineHasPassedTheCheck) {
  LineHarness harness;
  harness.run.checkpoint = 3;
  harness.convert("10 PRINT X");
  EXPECT_EQ(harness.run.checkpoint, 85);

  harness.run.checkpoint = 3;
  harness.convert("");
  EXPECT_EQ(harness.run.checkpoint, 85);
}

TEST(LineIntake, ALookupLaterInTheLineLeavesItsOwnCheckpoint) {
  LineHarness harness("61000,62500\r\n");
  harness.convert("10 POKE 61000,1");
  EXPECT_EQ(harness.run.checkpoint, 200);
  harness.convert("20 PRINT");  // the next line starts again from 85
  EXPECT_EQ(harness.run.checkpoint, 85);
}

// A fault after a lookup of the line, or in the lookup itself, is reported at the lookup's
// checkpoint; one before any lookup at the line's.
TEST(LineIntake, AFaultAfterOrInALookupKeepsTheLookupsCheckpoint) {
  struct Row {
    std::string_view line;
    std::string table;
    Whole checkpoint;
  };
  std::string thousandAndOne;
  for (int i = 0; i < 1001; ++i) thousandAndOne += ";\r\n";
  const Row rows[] = {
      {"10 POKE 61000,1:PRINT@&H11112222333344445,X", "61000,62500\r\n", 200},
      {"10 PRINT@&H11112222333344445,X:POKE 61000,1", "61000,62500\r\n", 85},
      {"10 POKE 61000,1", thousandAndOne, 200},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    LineHarness harness(row.table);
    harness.run.checkpoint = 3;
    EXPECT_THROW(harness.convert(row.line), Fault);
    EXPECT_EQ(harness.run.checkpoint, row.checkpoint);
  }
}

// ---------------------------------------------------------------------------------------------
// Lines too long for the NEC

// The NEC's BASIC takes at most 250 characters of a line: every numbered line written longer,
// converted or not, gets an entry after the line's other entries.
TEST(LineIntake, ReportsALineWrittenLongerThanTheNecTakes) {
  auto longLine = [](std::string_view number, std::size_t length) {
    return " Line " + std::string(number) + " --  Converted line of " + std::to_string(length) +
           " characters -- The NEC takes at most 250: split it.";
  };
  const std::string x247(247, 'X');  // "10 " and 247 bytes: 250
  const std::string high(247, '\xE9');
  const std::string h = "(PEEK(62340)+PEEK(62341)*256)";
  const std::vector<ConversionRow> rows = {
      {"10 " + x247, "10 " + x247, {}, ""},
      {"10 " + x247 + "Y", "10 " + x247 + "Y", {longLine("10", 251)}, ""},
      {"10" + x247 + "YZ", "10" + x247 + "YZ", {longLine("10", 251)}, ""},
      {"10 \"" + high + "\"", "10 \"" + high + "\"", {longLine("10", 252)}, ""},
      // Not counted: the blanks in front of the number; counted: a final colon kept.
      {"   10 " + x247, "10 " + x247, {}, ""},
      {"10 " + x247 + ":", "10 " + x247 + ":", {longLine("10", 251)}, ""},
      // The conversion makes it long, and the final colon it drops is not counted.
      {"10 A=HIMEM:" + std::string(220, 'B') + ":",
       "10 A=" + h + ":" + std::string(220, 'B'),
       {longLine("10", 3 + 2 + h.size() + 1 + 220)},
       countsText({{kHimem, 1}})},
      // After the line's other entries.
      {"10 " + x247 + ":POKE 1,2:A$=\"MDM:\"",
       "10 " + x247 + ":POKE 1,2:A$=\"MDM:\"",
       {" Line 10  --  Occurrence(s) of MDM:",
        " Line 10 --  POKE 1,2: -- Can't translate, no translation table exists!",
        longLine("10", 250 + 19)},
       ""},
  };
  expectConversions(std::nullopt, rows);
}

}  // namespace
}  // namespace rivlet::testing
