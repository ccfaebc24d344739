#include "analysis/statement_dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/line_harness.h"
#include "support/test_support.h"

namespace rivlet::testing {
namespace {

// The pieces cut from a line's code view, from the character after its first blank on.
std::vector<std::string> piecesOf(std::string_view line) {
  std::vector<std::string> pieces;
  LineCode code;
  // Reading starts after the first blank, so the line number is never part of a piece. In a line
  // with no blank, `find` gives `npos` and adding one wraps to 0, which starts at the first
  // character.
  code.read(line, line.find(' ') + 1);
  const std::string_view codeView = code.of(line).code();
  for (std::size_t first = line.find(' ') + 1; first < line.size();) {
    // The end is looked for in the code view but used to cut `line` itself, so both must have the
    // same positions. That is how a colon in a string can stay in the piece without ending it.
    const std::size_t end = statementEnd(codeView, first);
    // The end becomes the next start, so the walk only moves on if each piece holds at least one
    // character.
    EXPECT_GT(end, first);
    pieces.emplace_back(line.substr(first, end - first));
    first = end;
  }
  return pieces;
}

// ---------------------------------------------------------------------------------------------
// Splitting

struct SplitRow {
  std::string_view line;
  // In order and with nothing dropped: joined together they give the line from the character after
  // its first blank.
  std::vector<std::string> pieces;
};

// A colon stays with the piece it ends, while THEN and ELSE open the next one, so a blank before
// them stays behind: `IF A THEN` gives "IF A " and "THEN". DATA items run to the first colon
// outside quotes, so `DATA 1,"::",2:` is one piece, and in `UPDATA A:B` the colon still cuts.
TEST(NextStatement, CutsAfterAColonAndBeforeThenAndElse) {
  const SplitRow rows[] = {
      {"10 IF A THEN PRINT@0,B ELSE POKE 1,2", {"IF A ", "THEN PRINT@0,B ", "ELSE POKE 1,2"}},
      {"10 A=1:B=2:", {"A=1:", "B=2:"}},
      {"10 IFA=1THENCALL 100", {"IFA=1", "THENCALL 100"}},
      // Only code is cut: not strings, remarks or data items.
      {"10 PRINT \"A:B\"", {"PRINT \"A:B\""}},
      {"10 PRINT \"ATHEN\":X", {"PRINT \"ATHEN\":", "X"}},
      {"10 PRINT \"A:B", {"PRINT \"A:B"}},
      {"10 REM ELSEWHERE:X", {"REM ELSEWHERE:X"}},
      {"10 A:'B:C THEN D", {"A:", "'B:C THEN D"}},
      {"10 DATA 1,\"::\",2:X THEN Y", {"DATA 1,\"::\",2:", "X ", "THEN Y"}},
      {"10 UPDATA A:B", {"UPDATA A:", "B"}},
      {"10 X=1:THEN", {"X=1:", "THEN"}},
      {"10 A THEN", {"A ", "THEN"}},
      {"10 XTHENELSE", {"X", "THEN", "ELSE"}},
      {"10 ::", {":", ":"}},
      {"10 A:::B", {"A:", ":", ":", "B"}},
      {"10  X", {" X"}},
      {"10 X", {"X"}},
  };
  for (const SplitRow& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(piecesOf(row.line), row.pieces);
  }
}

// Case matters for the cuts although it does not for the converted keywords: `poke 61000,1` is
// translated elsewhere in these tests, yet a small `then` leaves the line in one piece.
TEST(NextStatement, CutsOnlyAtCapitalThenAndElse) {
  const SplitRow rows[] = {
      {"10 if a then poke 1,2", {"if a then poke 1,2"}},
      {"10 IF A Then X Else Y", {"IF A Then X Else Y"}},
      {"10 A tHEN B eLSE C", {"A tHEN B eLSE C"}},
  };
  for (const SplitRow& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(piecesOf(row.line), row.pieces);
  }
}

// A THEN or ELSE standing at the start of a piece must not end it, or the piece would be empty.
// `THENTHEN` therefore cuts only at the second word, four characters in.
TEST(NextStatement, AlwaysTakesTheFirstCharacter) {
  const SplitRow rows[] = {
      {"10 THEN X", {"THEN X"}}, {"10 ELSE X", {"ELSE X"}}, {"10 THENTHEN", {"THEN", "THEN"}},
      {"10 ELSEIF", {"ELSEIF"}}, {"10 :", {":"}},
  };
  for (const SplitRow& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(piecesOf(row.line), row.pieces);
  }
}

// A word cut short by the end of the line is no cut: `ATHE` stays whole, while `ATHENX` has the
// full word at its second character and is cut there.
TEST(NextStatement, NeedsFourCharactersToCut) {
  const SplitRow rows[] = {
      {"10 ATHE", {"ATHE"}},
      {"10 AELS", {"AELS"}},
      {"10 ATHENX", {"A", "THENX"}},
  };
  for (const SplitRow& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(piecesOf(row.line), row.pieces);
  }
}

// The start after the first blank equals the length, 3, so the loop in `piecesOf` never runs; the
// conversion must still return the number and its blank.
TEST(NextStatement, ALineEndingWithItsFirstBlankHasNoPiece) {
  EXPECT_TRUE(piecesOf("10 ").empty());
  LineHarness harness;
  EXPECT_EQ(harness.convert("10 "), "10 ");
}

TEST(NextStatement, StartsWhereItIsAsked) {
  // Positions count from the start of the text, not from `first`. The B is at 5 and THEN at 7, so
  // the piece from 5 ends at 7; from 7 the THEN is the piece's own beginning and the end is the
  // text's length, 13.
  EXPECT_EQ(statementEnd("10 A:B THEN C", 5), 7u);
  EXPECT_EQ(statementEnd("10 A:B THEN C", 7), 13u);
}

TEST(NextStatement, SplitsAMegabyteOfColonsIntoOnePieceEach) {
  const std::size_t count = 1 << 20;
  const std::string line = "10 " + std::string(count, ':');
  std::size_t pieces = 0;
  // The raw line can stand in for its code view here because it holds no string, remark or data.
  for (std::size_t first = 3; first < line.size(); ++pieces) {
    const std::size_t end = statementEnd(line, first);
    ASSERT_EQ(end, first + 1);
    first = end;
  }
  EXPECT_EQ(pieces, count);
}

// statementEnd against the character rule: every text of up to six characters over the letters
// that matter, and cuts and partial words at every place of longer texts.
TEST(StatementEnd, AgreesWithTheCharacterByCharacterRule) {
  // The letters spell THEN and ELSE, with a colon as the other cut and x as a letter that belongs
  // to no cut.
  constexpr std::string_view kLetters = "THENLS:x";
  std::string text;
  for (std::size_t size = 1; size <= 6; ++size) {
    std::size_t combinations = 1;
    for (std::size_t i = 0; i < size; ++i) combinations *= kLetters.size();
    text.assign(size, ' ');
    // Each `n` is read as a number in base 8 whose lowest digit picks the first letter, so every
    // text of this size comes up once. For size 2, n = 10 gives digits 2 and 1, the text "EH".
    // Size 6 has 262144 texts.
    for (std::size_t n = 0; n < combinations; ++n) {
      std::size_t rest = n;
      for (std::size_t i = 0; i < size; ++i) {
        text[i] = kLetters[rest % kLetters.size()];
        rest /= kLetters.size();
      }
      for (std::size_t first = 0; first < size; ++first) {
        ASSERT_EQ(statementEnd(text, first), pieceEndByTheRule(text, first))
            << "«" << text << "» from " << first;
      }
    }
  }
  // THEN is at 40, the colon at 64 and ELSE at 65. Starts before 40 end at 40; a start at 41 is
  // already inside THEN, so it runs over the partial word and the H's and ends at 65, after the
  // colon.
  const std::string longText = std::string(40, 'x') + "THEN" + std::string(20, 'H') + ":ELSE";
  for (std::size_t first = 0; first < longText.size(); ++first) {
    ASSERT_EQ(statementEnd(longText, first), pieceEndByTheRule(longText, first)) << first;
  }
  // Cuts, colons and partial words at every place.
  for (std::size_t at = 0; at < 40; ++at) {
    for (const std::string_view cut : {":", "THEN", "ELSE", "THE", "ELS"}) {
      std::string placed(40, 'x');
      // The word is clipped so that the text stays 40 characters long: THEN at 38 leaves only
      // "TH", a partial word at the very end that must not cut.
      placed.replace(at, std::min(cut.size(), placed.size() - at),
                     cut.substr(0, placed.size() - at));
      for (std::size_t first = 0; first < placed.size(); ++first) {
        ASSERT_EQ(statementEnd(placed, first), pieceEndByTheRule(placed, first));
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Lines of many pieces

TEST(NextStatement, ConvertsAMegabyteOfColonsAndOfThens) {
  const std::size_t count = 1 << 18;
  {
    // HIMEM at the end makes every piece go through the dispatch.
    LineHarness harness;
    const std::string colons(count * 4, ':');
    EXPECT_EQ(harness.convert("10 " + colons + "HIMEM"),
              "10 " + colons + "(PEEK(62340)+PEEK(62341)*256)");
    EXPECT_EQ(harness.count(kHimem), 1);
  }
  {
    LineHarness harness;
    std::string thens;
    for (std::size_t i = 0; i < count; ++i) thens += "THEN";
    EXPECT_EQ(harness.convert("10 " + thens + "HIMEM"),
              "10 " + thens + "(PEEK(62340)+PEEK(62341)*256)");
    EXPECT_EQ(harness.count(kHimem), 1);
  }
  {
    LineHarness harness;
    std::string thens;
    for (std::size_t i = 0; i < count; ++i) thens += "THEN";
    EXPECT_EQ(harness.convert("10 " + thens), "10 " + thens);
    const std::string colons(count * 4, ':');
    // Nothing converted: the line as read, its final colon too.
    EXPECT_EQ(harness.convert("10 " + colons), "10 " + colons);
  }
}

// Nothing here is a keyword to convert, so the pieces must come back with no character lost or
// doubled at a cut, and the colon at the end stays.
TEST(NextStatement, PiecesJoinBackToTheLine) {
  LineHarness harness;
  const std::string_view line = "10 IF A THEN B:C ELSE D:E:";
  EXPECT_EQ(harness.convert(line), line);
}

// ---------------------------------------------------------------------------------------------
// Pieces passed over

// The conversion of a line offered piece by piece, each piece's keywords found by searching the
// upper-case copy of its code view: the reference that the line's own loop must agree with. A
// piece begins in code, so read on its own it has the kinds it has in the line.
std::string convertedPieceByPiece(LineHarness& harness, const std::string& line) {
  bool anyConverted = false;
  std::string out = line.substr(0, line.find(' ') + 1);
  bool endsInCode = false;
  for (const std::string& piece : piecesOf(line)) {
    const CodedStatement coded(piece);
    PieceKeywords keywords;
    for (const rules::DispatchRow& row : rules::kDispatchRows) {
      for (const std::string_view keyword : row.forms.all()) {
        if (keyword.empty()) continue;
        if (const Whole at = findInUpperCase(coded.view().code(), keyword); at != 0) {
          keywords.note(rules::keywordId(keyword), static_cast<std::size_t>(at - 1));
        }
      }
    }
    if (keywords.empty()) {
      out += piece;
      endsInCode = coded.view().allCode(piece.size() - 1, 1);
      continue;
    }
    const DispatchedPiece dispatched =
        dispatchStatement(harness.run.analysis, coded, keywords, out);
    endsInCode = dispatched.endsInCode;
    anyConverted = anyConverted || dispatched.converted;
  }
  // Nothing counted: the line as read; otherwise one final colon of code goes.
  if (!anyConverted) return line;
  if (endsInCode && out.back() == ':') out.pop_back();
  return out;
}

// A line's own loop takes each piece's keywords from the places found in the whole line: it must
// convert as offering every piece in turn, searched on its own, does.
TEST(DispatchStatement, ALineConvertsAsOfferingEveryPieceInTurnDoes) {
  const std::string table = "61000,62500\r\n61001,62501\r\n";
  const std::vector<std::string_view> fragments = {
      "A=1",        "POKE 61000,1", "PRINT@0,\"X\"", "PRINT @40,B", "X=PEEK(61001)",
      "CALL 61000", "HIMEM",        "IF A THEN ",    " ELSE ",      ":",
      "\"S:T\"",    "poke 61000,2", "POKELSE 3",     "PRINTHEN",    "B$=\"THEN\"",
      " ",          "::",           "PEEK(1):CALL",  "IF X THEN:",  "CLEAR 0,HIMEM",
      "Y=61001 ",   "61000,",       "'R:POKE 61000", "REM CALL 1",  "DATA 5,\"",
      "DATA 61000:"};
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
    const std::string got = whole.convert(line);
    LineHarness single(table);
    ASSERT_EQ(got, convertedPieceByPiece(single, line));
    EXPECT_EQ(whole.count(kPrintAt), single.count(kPrintAt));
    EXPECT_EQ(whole.count(kPoke), single.count(kPoke));
    EXPECT_EQ(whole.count(kPeek), single.count(kPeek));
  }
}

// ---------------------------------------------------------------------------------------------
// Dispatch order

// Only numbers the programmer wrote are looked up, each once: the POKE translation's 2 and 6
// are not looked up again by the PEEK, which then has nothing left to do and says nothing.
TEST(DispatchStatement, ThePeekConversionDoesNotLookUpWhatThePokeConversionWrote) {
  LineHarness harness("1,2\r\n2,3\r\n5,6\r\n64413,64208\r\n64208,63938\r\n");
  EXPECT_EQ(harness.convert("10 POKE 1,PEEK(5)"), "10 POKE 2,PEEK(6)");
  EXPECT_EQ(harness.count(kPoke), 1);
  EXPECT_EQ(harness.count(kPeek), 0);
  EXPECT_EQ(harness.convert("20 POKE 64413,PEEK(X)"), "20 POKE 64208,PEEK(X)");
  EXPECT_EQ(harness.count(kPoke), 2);
  EXPECT_EQ(harness.count(kPeek), 0);
  EXPECT_EQ(harness.report(),
            investigationSection(
                {" Line 20 --  POKE 64208,PEEK(X) -- Address is not a number, can't translate."}));
}

// A CALL whose address the PEEK translation of its piece replaced takes it as it stands.
TEST(DispatchStatement, ACallTakesTheAddressThePeekConversionWrote) {
  LineHarness harness("16954,17001\r\n17001,17058\r\n");
  EXPECT_EQ(harness.convert("10 CALL 16954,0,PEEK(J)"),
            "10 POKE63912,(PEEK(J))-(256*((PEEK(J))\\256)):POKE63913,(PEEK(J))\\256:POKE63911,0:"
            "EXEC17001 ");
  EXPECT_EQ(harness.count(kPeek), 1);
  EXPECT_EQ(harness.count(kCall), 1);
  EXPECT_EQ(harness.report(), "");
}

// A PEEK whose every address the piece's POKE translation wrote has nothing left to do: no
// count and no entry. One it did not write is reported with the POKE conversion's text.
TEST(DispatchStatement, ThePeekConversionLeavesWhatThePokeConversionTranslated) {
  LineHarness harness("57000,59000\r\n61000,62500\r\n");
  EXPECT_EQ(harness.convert("40 POKE 61000,PEEK(57000)+1"), "40 POKE 62500,PEEK(59000)+1");
  EXPECT_EQ(harness.convert("50 POKE 61000,PEEK(57000)+PEEK(5)"),
            "50 POKE 62500,PEEK(59000)+PEEK(5)");
  EXPECT_EQ(harness.count(kPoke), 2);
  EXPECT_EQ(harness.count(kPeek), 0);
  EXPECT_EQ(harness.report(),
            investigationSection(
                {" Line 50 --  POKE 62500,PEEK(59000)+PEEK(5) -- Translated address could not be "
                 "found."}));
}

TEST(DispatchStatement, NeverTranslatesThePeeksWrittenForHimem) {
  LineHarness harness("62340,1\r\n62341,2\r\n256,3\r\n");
  EXPECT_EQ(harness.convert("10 A=HIMEM"), "10 A=(PEEK(62340)+PEEK(62341)*256)");
  EXPECT_EQ(harness.count(kHimem), 1);
  EXPECT_EQ(harness.count(kPeek), 0);
  EXPECT_EQ(harness.report(), "");
}

TEST(DispatchStatement, NeverOffersThePokesWrittenForCallToThePokeConversion) {
  LineHarness harness("100,200\r\n63911,1\r\n63912,2\r\n63913,3\r\n44,4\r\n5,6\r\n");
  EXPECT_EQ(harness.convert("10 CALL 100,5,300"),
            "10 POKE63912,44:POKE63913,1:POKE63911,5:EXEC200 ");
  EXPECT_EQ(harness.count(kCall), 1);
  EXPECT_EQ(harness.count(kPoke), 0);
  EXPECT_EQ(harness.report(), "");
}

TEST(DispatchStatement, OffersThePrintAtConversionsTextToTheLaterOnes) {
  {
    LineHarness harness("57000,59000\r\n");
    EXPECT_EQ(harness.convert("10 PRINT@0,PEEK(57000)"), "10 LOCATE0,0:PRINTPEEK(59000)");
    EXPECT_EQ(harness.count(kPrintAt), 1);
    EXPECT_EQ(harness.count(kPeek), 1);
  }
  {
    // A table that knows none of its numbers shows the text the PEEK conversion was given.
    LineHarness harness("61000,62500\r\n");
    EXPECT_EQ(harness.convert("10 PRINT@0,PEEK(57000)"), "10 LOCATE0,0:PRINTPEEK(57000)");
    EXPECT_EQ(harness.report(),
              investigationSection(
                  {" Line 10 --  LOCATE0,0:PRINTPEEK(57000) -- Translated address could not "
                   "be found."}));
  }
  {
    LineHarness harness;
    EXPECT_EQ(harness.convert("10 PRINT@0,HIMEM"),
              "10 LOCATE0,0:PRINT(PEEK(62340)+PEEK(62341)*256)");
    EXPECT_EQ(harness.count(kHimem), 1);
  }
}

// A later form of a row's keyword counts only where the earlier ones are absent from the piece.
TEST(DispatchStatement, TriesEachFormOnlyWhenTheEarlierOnesAreAbsent) {
  struct Row {
    std::string_view line;
    std::string_view target;
    int printAtCount;
  };
  const Row rows[] = {
      {"10 PRINT @45,A$", "10 LOCATE5,1:PRINTA$", 1},
      {"10 print @45,A$", "10 LOCATE5,1:PRINTA$", 1},
      // A "PRINT@" inside a literal is none.
      {"10 PRINT @1,A;\"PRINT@2,B\"", "10 LOCATE1,0:PRINTA;\"PRINT@2,B\"", 1},
      {"10 PRINT  @45,A$", "10 PRINT  @45,A$", 0},
      {"10 ?@45,A$", "10 LOCATE5,1:PRINTA$", 1},
      {"10 ? @45,B;?@5,A", "10 ? @45,B;LOCATE5,0:PRINTA", 1},
      {"10 ? @45,B;PRINT @5,A", "10 ? @45,B;LOCATE5,0:PRINTA", 1},
      {"10 PRINT\t@45,A$", "10 PRINT\t@45,A$", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    LineHarness harness;
    EXPECT_EQ(harness.convert(row.line), row.target);
    EXPECT_EQ(harness.count(kPrintAt), row.printAtCount);
  }
}

// Words are not matched whole, which works both ways: RECALL is reported for its CALL, but the REM
// in PREMIUM starts a remark that hides the POKE after it, colon included. UPDATA likewise starts
// data, which hides a POKE up to the next colon outside quotes.
TEST(DispatchStatement, DispatchesKeywordsInLongerWordsButNotInStringsRemarksOrData) {
  struct Row {
    std::string_view line;
    std::string_view target;
    std::string_view reportEntry;  // empty: no section
  };
  const Row rows[] = {
      {"10 RECALL=1", "10 RECALL=1",
       " Line 10 --  CALL=1 -- Address is not a number, can't translate."},
      {"10 poke 61000,1", "10 poke 62500,1", ""},
      {"10 X=1:POKE61000,1", "10 X=1:POKE62500,1", ""},
      {"10 REM POKE HERE", "10 REM POKE HERE", ""},
      {"10 PREMIUM=1:POKE 61000,1", "10 PREMIUM=1:POKE 61000,1", ""},
      {"10 ' POKE 61000,1", "10 ' POKE 61000,1", ""},
      {"10 A$=\"PEEKABOO\"", "10 A$=\"PEEKABOO\"", ""},
      {"10 PRINT \"HIMEM\"", "10 PRINT \"HIMEM\"", ""},
      {"10 PRINT \"A:POKE 61000,1", "10 PRINT \"A:POKE 61000,1", ""},
      {"10 DATA POKE 61000:POKE 61000,1", "10 DATA POKE 61000:POKE 62500,1", ""},
      {"10 DATA \"A:POKE 61000\",1:POKE 61000,1", "10 DATA \"A:POKE 61000\",1:POKE 62500,1", ""},
      {"10 UPDATA POKE 61000,1", "10 UPDATA POKE 61000,1", ""},
      {"10 IF A$=\"THEN POKE 61000,1\" THEN POKE 61000,1",
       "10 IF A$=\"THEN POKE 61000,1\" THEN POKE 62500,1", ""},
      {"10 POKE 61000,1 'POKE 61000,1", "10 POKE 62500,1 'POKE 61000,1", ""},
      {"10 POKE 61000,ASC(\"61000\")", "10 POKE 62500,ASC(\"61000\")", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    LineHarness harness("100,200\r\n61000,62500\r\n");
    EXPECT_EQ(harness.convert(row.line), row.target);
    EXPECT_EQ(harness.report(),
              row.reportEntry.empty() ? "" : investigationSection({std::string(row.reportEntry)}));
  }
}

// The search must not lose a keyword after a false start, as in `POPOKE`. Cutting comes first:
// `POKELSE` is split before ELSE into "POK" and "ELSE", so no POKE is left, whereas `HIMEMELSE` is
// split just after a complete HIMEM.
TEST(DispatchStatement, FindsKeywordsThatFollowAPartOfThemselves) {
  struct Row {
    std::string_view line;
    std::string_view target;
  };
  const Row rows[] = {
      {"10 PRINTPRINT@0,X", "10 PRINTLOCATE0,0:PRINTX"},
      {"10 PRINT PRINT @0,X", "10 PRINT LOCATE0,0:PRINTX"},
      {"10 POPOKE 61000,1", "10 POPOKE 62500,1"},
      {"10 A=PEPEEK(61000)", "10 A=PEPEEK(62500)"},
      {"10 A=HIHIMEM", "10 A=HI(PEEK(62340)+PEEK(62341)*256)"},
      {"10 CACALL 100", "10 CAEXEC200 "},
      // A keyword cut through by the piece's end is in neither piece.
      {"10 IF A THEN POKELSE 61000", "10 IF A THEN POKELSE 61000"},
      {"10 X=HIMEMELSE 1", "10 X=(PEEK(62340)+PEEK(62341)*256)ELSE 1"},
      {"10 IF A THEN PRINT@0,1 ELSEPOKE 61000,1", "10 IF A THEN LOCATE0,0:PRINT1 ELSEPOKE 62500,1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    LineHarness harness("100,200\r\n61000,62500\r\n");
    EXPECT_EQ(harness.convert(row.line), row.target);
    EXPECT_EQ(harness.report(), "");
  }
}

TEST(DispatchStatement, OffersEachPieceOnItsOwn) {
  LineHarness harness("61000,62500\r\n");
  EXPECT_EQ(harness.convert("10 IF A THEN PRINT@0,B ELSE POKE 61000,2"),
            "10 IF A THEN LOCATE0,0:PRINTB ELSE POKE 62500,2");
  EXPECT_EQ(harness.count(kPrintAt), 1);
  EXPECT_EQ(harness.count(kPoke), 1);
  EXPECT_EQ(harness.report(), "");
}

TEST(DispatchStatement, CallsEachConversionOncePerPiece) {
  LineHarness harness("61000,62500\r\n");
  EXPECT_EQ(harness.convert("10 POKE 61000,1:POKE 61000,2"), "10 POKE 62500,1:POKE 62500,2");
  EXPECT_EQ(harness.count(kPoke), 2);
  EXPECT_EQ(harness.convert("20 POKE 61000,1;POKE 61000,2"), "20 POKE 62500,1;POKE 62500,2");
  EXPECT_EQ(harness.count(kPoke), 3);
}

TEST(DispatchStatement, ConvertsEveryPieceOfALineOfThousandsOfKeywords) {
  // More keywords than the line's scan keeps positions for: the pieces after those are searched.
  LineHarness harness("61000,62500\r\n");
  std::string line = "10 ";
  std::string target = "10 ";
  const int count = 3000;
  for (int i = 0; i < count; ++i) {
    line += "POKE 61000,1:PRINT@5,X:A=pEEK(61000)+HIMEM:";
    target += "POKE 62500,1:LOCATE5,0:PRINTX:A=pEEK(62500)+(PEEK(62340)+PEEK(62341)*256):";
  }
  line += "CALL 61000";
  target += "EXEC62500 ";
  EXPECT_EQ(harness.convert(line), target);
  EXPECT_EQ(harness.count(kPoke), count);
  EXPECT_EQ(harness.count(kPrintAt), count);
  EXPECT_EQ(harness.count(kPeek), count);
  EXPECT_EQ(harness.count(kHimem), count);
  EXPECT_EQ(harness.count(kCall), 1);
  EXPECT_EQ(harness.report(),
            investigationSection({" Line 10 --  Converted line of " +
                                  std::to_string(target.size()) +
                                  " characters -- The NEC takes at most 250: split it."}));
}

}  // namespace
}  // namespace rivlet::testing
