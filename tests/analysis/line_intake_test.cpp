#include "analysis/line_intake.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/statement_dispatch.h"
#include "line_harness.h"
#include "test_support.h"

namespace rivlet::testing {
namespace {

// ---------------------------------------------------------------------------------------------
// Accepted lines: the target line and the number text taken from them.

struct AcceptedRow {
  std::string_view line;
  std::string_view target;  // as the main loop writes it, one final colon removed
  std::string_view lineNumberText;
};

TEST(LineIntake, AcceptsLinesThatBeginWithANumberTextAndKeepsTheRest) {
  const AcceptedRow rows[] = {
      {"10 PRINT X", "10 PRINT X", "10"},
      {"10  PRINT X", "10  PRINT X", "10"},  // the second blank belongs to the first piece
      {"10 ", "10 ", "10"},
      {"", " ", ""},
      {"12345 END", "12345 END", "12345"},
      {"1 END", "1 END", "1"},
      {"0 X", "0 X", "0"},
      {"9 X", "9 X", "9"},
      {"10PRI X", "10PRI X", "10PRI"},
      {"1A CLS", "1A CLS", "1A"},
      {"1\tX Y", "1\tX Y", "1\tX"},  // a tab is no blank: it stays in the number text
      {"10 PRINT:", "10 PRINT", "10"},
      {"10 PRINT::", "10 PRINT:", "10"},
      {"10 A=1: B=2", "10 A=1: B=2", "10"},
      {"10 PRINT \"\xE9\xFF\"", "10 PRINT \"\xE9\xFF\"", "10"},
      {"10   ", "10   ", "10"},
  };
  for (const AcceptedRow& row : rows) {
    SCOPED_TRACE(visible(row.line));
    LineHarness harness;
    EXPECT_EQ(harness.convert(row.line), row.target);
    EXPECT_EQ(harness.run.workLine.lineNumberText, row.lineNumberText);
    EXPECT_EQ(harness.run.workLine.text, row.line);
    EXPECT_EQ(harness.report(), "");
  }
}

TEST(LineIntake, TheFirstPieceBeginsWithTheSecondBlank) {
  // The failure entry shows the piece as the splitter cut it.
  LineHarness harness("61000,62500\r\n");
  EXPECT_EQ(harness.convert("10  POKE A,7"), "10  POKE A,7");
  EXPECT_EQ(harness.report(),
            "*** Lines to investigate:\r\n\r\n"
            " Line 10 --   POKE A,7 -- Translated address could not be found.\r\n");
}

TEST(LineIntake, NothingOfOneLineCarriesIntoTheNext) {
  LineHarness harness;
  EXPECT_EQ(harness.convert("12345 PRINT A,B:C"), "12345 PRINT A,B:C");
  EXPECT_EQ(harness.convert(""), " ");
  EXPECT_EQ(harness.run.workLine.lineNumberText, "");
  EXPECT_EQ(harness.convert("7 X"), "7 X");
}

// ---------------------------------------------------------------------------------------------
// Rejected lines: direct statements.

TEST(LineIntake, RejectsLinesWithoutALineNumberAndShowsNothingOfThem) {
  const std::string_view rows[] = {
      "10",
      "10END",
      " 10 PRINT",
      "123456 END",
      "10PRINT X",
      "10\tCLS",
      "A10 X",
      "/1 X",
      ":1 X",
      " ",
      "  ",
      "\t10 X",
      "\xB1"
      "0 X",
      "PRINT@0,A$",
      "REM 10",
      "-1 X",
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
  EXPECT_FALSE(harness.run.enhancements.lineStatementSeen);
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
  harness.convert("1 C");  // the tail of the longer number is not cleared
  harness.convert("1A D");
  EXPECT_EQ(harness.console(), "\r10\r\r12345\r1\r1A");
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

// ---------------------------------------------------------------------------------------------
// Former bugs

// ---------------------------------------------------------------------------------------------
// Pieces passed over

// The pieces of a line, cut as the splitter cuts them from the character after its first blank.
std::vector<std::string> piecesOfLine(std::string_view line) {
  WorkLine work;
  work.text = line;
  work.scanPos = findText(work.text, " ") + 1;
  std::vector<std::string> pieces;
  while (work.scanPos <= static_cast<Whole>(work.text.size())) {
    nextStatement(work);
    pieces.push_back(work.statement);
  }
  return pieces;
}

// The conversion of a line, or "<aborted>" when it ends the run.
std::string converted(LineHarness& harness, const std::string& line) {
  try {
    return harness.analyse(line);
  } catch (...) {
    return "<aborted>";
  }
}

// The conversion of a line offered piece by piece, each piece's keywords found by searching its
// upper-case copy: the reference that the line's own loop must agree with.
std::string convertedPieceByPiece(LineHarness& harness, const std::string& line) {
  WorkLine& work = harness.run.workLine;
  work.text = line;
  std::string out = line.substr(0, line.find(' ') + 1);
  try {
    for (const std::string& piece : piecesOfLine(line)) {
      PieceKeywords keywords;
      for (std::size_t k = 0; k < kKeywordTexts.size(); ++k) {
        if (!kDispatchKeywords.contains(k)) continue;
        if (const Whole at = findInUpperCase(piece, kKeywordTexts[k]); at != 0)
          keywords.note(k, at);
      }
      if (keywords.empty()) {
        out += piece;
        continue;
      }
      work.converted.clear();
      work.statement = piece;
      dispatchStatement(harness.run.lineContext, keywords);
      out += work.converted + work.statement;
    }
  } catch (...) {
    return "<aborted>";
  }
  return out;
}

// A line passes over the pieces in front of the last colon before a keyword without looking at
// them: it must convert as offering every piece in turn does.
TEST(LineIntake, ConvertsAsOfferingEveryPieceInTurnDoes) {
  const std::string table = "61000,62500\r\n61001,62501\r\n";
  const std::vector<std::string_view> fragments = {
      "A=1",        "POKE 61000,1", "PRINT@0,\"X\"", "PRINT @40,B", "X=PEEK(61001)",
      "CALL 61000", "HIMEM",        "IF A THEN ",    " ELSE ",      ":",
      "\"S:T\"",    "poke 61000,2", "POKELSE 3",     "PRINTHEN",    "B$=\"THEN\"",
      " ",          "::",           "PEEK(1):CALL",  "IF X THEN:",  "CLEAR 0,HIMEM",
      "Y=61001 ",   "61000,"};
  std::uint32_t seed = 12345;
  auto random = [&](std::uint32_t below) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % below;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string rest;
    const std::uint32_t count = 1 + random(9);
    for (std::uint32_t f = 0; f < count; ++f) rest += fragments[random(fragments.size())];
    const std::string line = "10 " + rest;
    SCOPED_TRACE(line);
    LineHarness whole(table);
    const std::string got = converted(whole, line);
    LineHarness single(table);
    ASSERT_EQ(got, convertedPieceByPiece(single, line));
    EXPECT_EQ(whole.run.counters.printAtCount, single.run.counters.printAtCount);
    EXPECT_EQ(whole.run.counters.pokeCount, single.run.counters.pokeCount);
    EXPECT_EQ(whole.run.counters.peekCount, single.run.counters.peekCount);
  }
}

}  // namespace
}  // namespace rivlet::testing
