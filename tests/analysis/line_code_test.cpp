#include "analysis/line_code.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/line_harness.h"
#include "support/test_support.h"

namespace rivlet::testing {
namespace {

// The kinds of a line's bytes as letters: c code, s string, m remark, d data items.
std::string kindsOf(std::string_view line) {
  LineCode code;
  code.read(line, std::min(line.find(' ') + 1, line.size()));
  const ProgramView view = code.of(line);
  std::string kinds;
  for (std::size_t i = 0; i < view.size(); ++i) kinds += static_cast<char>(view.kindAt(i));
  return kinds;
}

TEST(LineCode, ReadsStringsRemarksAndDataItems) {
  struct Row {
    std::string_view line;
    std::string_view kinds;
  };
  const Row rows[] = {
      {"10 A=1", "cccccc"},
      {"10 A$=\"X:Y\":B", "ccccccssssscc"},
      {"10 A$=\"X", "ccccccss"},       // a string runs to the line end
      {"10 \"A'B\"'C", "cccsssssmm"},  // an apostrophe in a string is none
      {"10 X 'A\"B", "cccccmmmm"},
      {"10 REM A:B", "ccccccmmmm"},  // REM is code, the rest remark
      {"10 rem A", "ccccccmm"},
      {"10 PREMIUM=1", "cccccccmmmmm"},  // REM inside a longer word too
      {"10 REM", "cccccc"},
      {"10 DATA 1,2:X", "cccccccddddcc"},  // the colon ends the data items and is code
      {"10 DATA \"A:B\",C:D", "cccccccddddddddcc"},
      {"10 DATA \"A:B", "cccccccddddd"},  // a quoted part runs to the line end
      {"10 data 'X:Y", "cccccccdddcc"},   // an apostrophe in data items is data
      {"10 UPDATA 1:2", "cccccccccddcc"},
      {"10 DATA", "ccccccc"},
      {"10 \"REM\"DATA X", "cccsssssccccdd"},
      {"1REM X", "cccccc"},  // the line number text is not read
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(kindsOf(row.line), row.kinds);
  }
}

// The rule read one byte at a time, left to right: the reading `LineCode` must agree with.
std::string plainKinds(std::string_view line, std::size_t from) {
  std::string kinds(line.size(), 'c');
  auto isAt = [&](std::size_t i, std::string_view word) {
    if (line.size() - i < word.size()) return false;
    for (std::size_t j = 0; j < word.size(); ++j) {
      if ((line[i + j] & ~0x20) != word[j]) return false;
    }
    return true;
  };
  for (std::size_t i = from; i < line.size(); ++i) {
    if (line[i] == '"') {
      kinds[i] = 's';
      while (++i < line.size() && line[i] != '"') kinds[i] = 's';
      if (i < line.size()) kinds[i] = 's';
    } else if (line[i] == '\'') {
      for (; i < line.size(); ++i) kinds[i] = 'm';
    } else if (isAt(i, "REM")) {
      for (i += 3; i < line.size(); ++i) kinds[i] = 'm';
    } else if (isAt(i, "DATA")) {
      bool quoted = false;
      for (i += 4; i < line.size() && (quoted || line[i] != ':'); ++i) {
        if (line[i] == '"') quoted = !quoted;
        kinds[i] = 'd';
      }
      --i;
    }
  }
  return kinds;
}

// Strings, data items and remarks, their marks in the wrong case and words that only begin like
// them, at every third place of lines of up to 150 bytes, with another string behind them: the
// searching reading skips from mark to mark and must land where a byte-wise one does.
TEST(LineCode, AgreesWithAByteByByteReading) {
  const std::string_view pieces[] = {
      "\"AB:C\"", "DATA 1,\"X:\",2:", "data 7", "REM X", "'Y", "PREM", "\"", "Da", "re"};
  for (const std::string_view piece : pieces) {
    for (std::size_t size = 1; size <= 150; ++size) {
      for (std::size_t at = 0; at + piece.size() <= size; at += 3) {
        std::string line(size, 'R');
        line.replace(at, piece.size(), piece);
        if (at + piece.size() + 5 < size) line.replace(size - 5, 5, "\"Q\":d");
        SCOPED_TRACE(line);
        LineCode code;
        code.read(line, 0);
        const ProgramView view = code.of(line);
        std::string kinds;
        for (std::size_t i = 0; i < view.size(); ++i) kinds += static_cast<char>(view.kindAt(i));
        ASSERT_EQ(kinds, plainKinds(line, 0));
      }
    }
  }
}

// The code view has the text's bytes where it is code and zeros elsewhere.
TEST(LineCode, ItsCodeViewHidesWhatIsNotCode) {
  LineCode code;
  const std::string_view line = "10 A$=\"B\":REM C";
  code.read(line, 3);
  EXPECT_EQ(code.of(line).code(), std::string_view("10 A$=\0\0\0:REM\0\0", 15));
}

// A line of the rules, whole: a table that maps 100 to 200, 64413 to 64208, 64208 to 63938.
TEST(ProgramText, EachRuleOnALine) {
  const std::string table = "100,200\r\n64413,64208\r\n64208,63938\r\n";
  const std::string notANumber = " -- Address is not a number, can't translate.";
  const std::string notFound = " -- Translated address could not be found.";
  expectConversions(
      table,
      {
          // Program text only.
          {"10 PRINT@0,\"CALL 100\"", "10 LOCATE0,0:PRINT\"CALL 100\"", {}, countsText({{kPrintAt, 1}})},
          {"10 A$=\"HIMEM\":REM POKE 100,1", "10 A$=\"HIMEM\":REM POKE 100,1", {}, {}},
          {"10 DATA 1,\"::\",POKE:POKE 100,1",
           "10 DATA 1,\"::\",POKE:POKE 200,1",
           {},
           countsText({{kPoke, 1}})},
          {"10 CALL 100 'X", "10 EXEC200 'X", {}, countsText({{kCall, 1}})},
          {"10 PRINT@0,X 'Y", "10 LOCATE0,0:PRINTX 'Y", {}, countsText({{kPrintAt, 1}})},
          {"10 IF A$=\"THEN\" THEN POKE 100,1",
           "10 IF A$=\"THEN\" THEN POKE 200,1",
           {},
           countsText({{kPoke, 1}})},
          // Untouched text stays as read; a final colon of code goes only after a conversion.
          {"10 CLS:", "10 CLS:", {}, {}},
          {"10 POKE 100,1:", "10 POKE 200,1", {}, countsText({{kPoke, 1}})},
          {"10 POKE 100,1:A$=\"X:", "10 POKE 200,1:A$=\"X:", {}, countsText({{kPoke, 1}})},
          {"10 POKE 100,1:REM:", "10 POKE 200,1:REM:", {}, countsText({{kPoke, 1}})},
          {"10 CALL 999", "10 CALL 999", {" Line 10 --  CALL 999" + notFound}, {}},
          // Numbers the programmer wrote, each looked up once.
          {"10 POKE 64413,PEEK(X)",
           "10 POKE 64208,PEEK(X)",
           {" Line 10 --  POKE 64208,PEEK(X)" + notANumber},
           countsText({{kPoke, 1}})},
          {"10 POKE 999,PEEK(888)",
           "10 POKE 999,PEEK(888)",
           {" Line 10 --  POKE 999,PEEK(888)" + notFound},
           {}},
          // No stop for one statement.
          {"10 REM SEE PRINT@ IN THE MANUAL", "10 REM SEE PRINT@ IN THE MANUAL", {}, {}},
          {"10 PRINT@40",
           "10 PRINT@40",
           {" Line 10 --  PRINT@40 -- No comma after the position, can't translate."},
           {}},
      });
}

// The LOCATE figures and the MOD40 and \40 a PRINT@ writes are no addresses; the position as
// written is the programmer's, in both places.
TEST(ProgramText, OnlyTheProgrammersNumbersAreLookedUp) {
  expectConversions(
      "100,200\r\n40,41\r\n1,2\r\n",
      {
          {"10 PRINT@PEEK(100),X",
           "10 LOCATEPEEK(200)MOD40,PEEK(200)\\40:PRINTX",
           {},
           countsText({{kPrintAt, 1}, {kPeek, 1}})},
          {"10 PRINT@41,PEEK(100)", "10 LOCATE1,1:PRINTPEEK(200)", {}, countsText({{kPrintAt, 1}, {kPeek, 1}})},
          {"10 CALL 100,1,300:POKE 1,0",
           "10 POKE63912,44:POKE63913,1:"
           "POKE63911,1:EXEC200:POKE 2,0",
           {},
           countsText({{kCall, 1}, {kPoke, 1}})},
      });
}

}  // namespace
}  // namespace rivlet::testing
