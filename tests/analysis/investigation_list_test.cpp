#include "analysis/investigation_list.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/line_harness.h"
#include "support/test_support.h"

namespace rivlet::testing {
namespace {

// ---------------------------------------------------------------------------------------------
// Occurrence entries

TEST(InvestigationList, PutsTheDashesOfAnOccurrenceEntryInColumn11) {
  struct Row {
    std::string_view line;
    std::string_view entry;
  };
  const Row rows[] = {
      {"5 KEY ON", " Line 5   --  Occurrence(s) of KEY ON"},
      {"10 KEY ON", " Line 10  --  Occurrence(s) of KEY ON"},
      {"100 KEY ON", " Line 100 --  Occurrence(s) of KEY ON"},
      {"1000 KEY ON", " Line 1000--  Occurrence(s) of KEY ON"},
      {"12345 KEY ON", " Line 12345\r\n          --  Occurrence(s) of KEY ON"},
      {"1A KEY ON", " Line 1   --  Occurrence(s) of KEY ON"},  // the digits only
      {"  20KEY ON", " Line 20  --  Occurrence(s) of KEY ON"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    LineHarness harness;
    harness.convert(row.line);
    const std::string report = harness.report();
    const std::string expected = investigationSection({std::string(row.entry)});
    EXPECT_EQ(report, expected) << firstDifference(expected, report);
  }
}

TEST(InvestigationList, NotesEachRowOnceInTableOrder) {
  struct Row {
    std::string_view line;
    std::string_view notes;  // empty: no entry
  };
  const Row rows[] = {
      {"10 OPEN \"MDM:7I1E\" FOR INPUT AS 1", "MDM:"},
      {"10 CLOSE:REM com: port", "COM: (investigate stat setting)"},
      {"10 X=VARPTR(A)", "VARPTR"},
      {"10 KEY OFF", "KEY OFF"},
      {"10 KEYOFF", "KEY OFF"},
      {"10 KEY OFF:KEYOFF:key off", "KEY OFF"},
      {"10 KEY ON", "KEY ON"},
      {"10 KEYON", "KEY ON"},
      {"10 ON KEY GOSUB 100,200", "ON KEY GOSUB"},
      {"10 ONKEY GOSUB 100", "ON KEY GOSUB"},
      {"10 MONKEY=1", "ON KEY GOSUB"},
      {"10 B$=mid$(A$,2)", "MID$ (check for usage as an assignment)"},
      {"10 LOADM \"X\"", "LOADM"},
      {"10 SAVEM \"X\",1,2", "SAVEM"},
      {"10 CLEAR 0,MAXRAM", "MAXRAM"},
      {"10 X=VARPTR(A):REM MDM: LINK", "MDM:, VARPTR"},
      {"10 MAXRAM SAVEM LOADM MID$ ON KEY KEYON KEYOFF VARPTR COM: MDM:",
       "MDM:, COM: (investigate stat setting), VARPTR, KEY OFF, KEY ON, ON KEY GOSUB, MID$ (check "
       "for usage as an assignment), LOADM, SAVEM, MAXRAM"},
      {"10 XKEYKEYON", "KEY ON"},
      {"10 KEY KEY ON", "KEY ON"},
      {"10 ONONKEY", "ON KEY GOSUB"},
      {"10 MIMID$(A$,1)=B$", "MID$ (check for usage as an assignment)"},
      {"10 MAXMAXRAM", "MAXRAM"},
      {"10 VARVARPTR", "VARPTR"},
      {"10 KEY(1) ON", ""},
      {"10 MDM :", ""},
      {"10 KEY  ON", ""},
      {"10 PRINT X", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    LineHarness harness;
    harness.convert(row.line);
    const std::string expected =
        row.notes.empty()
            ? std::string()
            : investigationSection({" Line 10  --  Occurrence(s) of " + std::string(row.notes)});
    const std::string report = harness.report();
    EXPECT_EQ(report, expected) << firstDifference(expected, report);
  }
}

TEST(InvestigationList, WritesLongNotesWhole) {
  LineHarness harness;
  harness.convert("300 OPEN A$ FOR INPUT AS 1:B$=MID$(C$,2,1):REM COM:");
  EXPECT_EQ(harness.report(),
            investigationSection(
                {" Line 300 --  Occurrence(s) of COM: (investigate stat setting), MID$ (check "
                 "for usage as an assignment)"}));
}

TEST(InvestigationList, LeavesTheLineAsRead) {
  LineHarness harness;
  EXPECT_EQ(harness.convert("10 OPEN \"COM:\" FOR OUTPUT AS 1:"),
            "10 OPEN \"COM:\" FOR OUTPUT AS 1:");
}

// ---------------------------------------------------------------------------------------------
// The section and its header

TEST(InvestigationList, WritesTheHeaderOnceBeforeTheFirstOccurrenceEntry) {
  LineHarness harness("61000,62500\r\n");
  harness.convert("10 KEY ON");
  harness.convert("20 PRINT X");  // no note: nothing, not even an empty line
  harness.convert("");
  harness.convert("30 POKE A,1");
  harness.convert("40 KEY OFF:X=VARPTR(Y)");
  EXPECT_TRUE(harness.run.analysis.investigations.headerWritten());
  const std::string expected = investigationSection({
      " Line 10  --  Occurrence(s) of KEY ON",
      " Line 30 --  POKE A,1 -- Translated address could not be found.",
      " Line 40  --  Occurrence(s) of VARPTR, KEY OFF",
  });
  const std::string report = harness.report();
  EXPECT_EQ(report, expected) << firstDifference(expected, report);
}

TEST(InvestigationList, WritesTheHeaderOnceBeforeTheFirstFailureEntry) {
  LineHarness harness;
  harness.convert("10 POKE 1,2");
  harness.convert("20 A=PEEK(1)");
  harness.convert("30 MAXRAM");
  const std::string expected = investigationSection({
      " Line 10 --  POKE 1,2 -- Can't translate, no translation table exists!",
      " Line 20 --  A=PEEK(1) -- Can't translate, no translation table exists!",
      " Line 30  --  Occurrence(s) of MAXRAM",
  });
  const std::string report = harness.report();
  EXPECT_EQ(report, expected) << firstDifference(expected, report);
}

TEST(InvestigationList, PutsTheOccurrenceEntryBeforeTheLinesFailureEntries) {
  LineHarness harness;
  harness.convert("10 POKE A,1:X=PEEK(B):REM MDM: KEY ON");
  const std::string expected = investigationSection({
      " Line 10  --  Occurrence(s) of MDM:, KEY ON",
      " Line 10 --  POKE A,1: -- Can't translate, no translation table exists!",
      " Line 10 --  X=PEEK(B): -- Can't translate, no translation table exists!",
  });
  const std::string report = harness.report();
  EXPECT_EQ(report, expected) << firstDifference(expected, report);
}

TEST(InvestigationList, WritesAFailureEntryWithTheLinesNumberText) {
  LineHarness harness("61000,62500\r\n");
  harness.convert("100 POKE 1,2");
  harness.convert("12345 POKE 3,4");
  EXPECT_EQ(
      harness.report(),
      investigationSection({" Line 100 --  POKE 1,2 -- Translated address could not be found.",
                            " Line 12345 --  POKE 3,4 -- Translated address could not be found."}));
}

TEST(InvestigationList, ARunWithoutEntriesHasNoSection) {
  LineHarness harness("61000,62500\r\n");
  harness.convert("10 PRINT X");
  harness.convert("20 POKE 61000,1");
  harness.convert("");
  harness.convert("30 PRINT@0,A$");
  EXPECT_FALSE(harness.run.analysis.investigations.headerWritten());
  EXPECT_EQ(harness.report(), "");
}

TEST(InvestigationList, StartsEveryLineWithoutNotes) {
  LineHarness harness;
  harness.convert("10 KEY ON");
  EXPECT_EQ(harness.run.analysis.investigations.pendingNotes(), "KEY ON");
  harness.convert("20 PRINT");
  EXPECT_EQ(harness.run.analysis.investigations.pendingNotes(), "");
  harness.convert("30 LOADM");
  EXPECT_EQ(harness.report(), investigationSection({" Line 10  --  Occurrence(s) of KEY ON",
                                                    " Line 30  --  Occurrence(s) of LOADM"}));
}

}  // namespace
}  // namespace rivlet::testing
