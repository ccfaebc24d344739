/*
 * Checks the report section that lists lines needing a look by hand. Converting a line gathers
 * notes for the keywords and devices found in it and writes them as one occurrence entry, while a
 * POKE or PEEK whose address cannot be translated gives a failure entry of its own. Both kinds
 * share one header, written before the first entry of the run, so the tests compare the whole
 * report with the section built from the expected entries. Notes belong to one line; the header
 * state and the report last as long as the harness.
 */
#include "analysis/investigation_list.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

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
  // The text " Line " takes 6 columns and the number is padded to 4, so the dashes start in column
  // 11. A number of five digits already reaches column 11, so the entry breaks there and 10 blanks
  // on the next line bring the dashes back to the same column.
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
    // The header is written once per run, so each row needs its own harness: on a shared one the
    // second report would hold both entries under a single header.
    LineHarness harness;
    harness.convert(row.line);
    const std::string report = harness.report();
    const std::string expected = investigationSection({std::string(row.entry)});
    EXPECT_EQ(report, expected) << firstDifference(expected, report);
  }
}

constexpr std::string_view kMid = "MID$ (assignment: the NEC has only the function)";
constexpr std::string_view kCom = "COM: (investigate stat setting)";

struct NoteRow {
  std::string line;
  std::string notes;  // empty: no entry
};

void expectNotes(const std::vector<NoteRow>& rows) {
  for (const NoteRow& row : rows) {
    SCOPED_TRACE(row.line);
    LineHarness harness;
    harness.convert(row.line);
    // Two-digit numbers: the dashes in column 11.
    const std::string number = row.line.substr(0, row.line.find_first_not_of("0123456789"));
    // A row without notes expects a wholly empty report, not a header alone. Line numbers here
    // must have one to four digits: with five, the unsigned 4 - number.size() would wrap round to
    // a huge padding length.
    const std::string expected =
        row.notes.empty()
            ? ""
            : investigationSection({" Line " + number + std::string(4 - number.size(), ' ') +
                                    "--  Occurrence(s) of " + row.notes});
    const std::string report = harness.report();
    EXPECT_EQ(report, expected) << firstDifference(expected, report);
  }
}

// A keyword's note counts only where every byte of its text is code; each row notes once per
// line, in table order.
TEST(InvestigationList, NotesAKeywordOnlyInCode) {
  // The texts match with no word boundary, and with one blank or none where a blank may stand, so
  // KEY  ON with two is quiet. A note can name more than its text needs: ONKEY alone gives ON KEY
  // GOSUB, which is why MONKEY(1)=2 is noted for both ONKEY and KEY(. ERR counts only with an
  // equals sign after it, blanks allowed between, so ERR<>18 and ERROR stay quiet.
  expectNotes({
      {"10 X=VARPTR(A)", "VARPTR"},
      {"10 KEY OFF", "KEY OFF"},
      {"10 KEYOFF", "KEY OFF"},
      {"10 KEY OFF:KEYOFF:key off", "KEY OFF"},
      {"10 KEY ON", "KEY ON"},
      {"10 KEYON", "KEY ON"},
      {"10 ON KEY GOSUB 100,200", "ON KEY GOSUB"},
      {"10 ONKEY GOSUB 100", "ON KEY GOSUB"},
      {"10 LOADM \"X\"", "LOADM"},
      {"10 SAVEM \"X\",1,2", "SAVEM"},
      {"10 CLEAR 0,MAXRAM", "MAXRAM"},
      {"10 KEY STOP", "KEY STOP"},
      {"10 KEYSTOP", "KEY STOP"},
      {"10 KEY(1) ON", "KEY(n)"},
      {"10 KEY (2) STOP", "KEY(n)"},
      {"10 KEY LIST", "KEY LIST"},
      {"10 KEYLIST", "KEY LIST"},
      {"10 ON TIME$=\"12:00:00\" GOSUB 100", "ON TIME$ GOSUB"},
      {"10 ONTIME$=T$ GOSUB 100", "ON TIME$ GOSUB"},
      {"10 TIME$ ON", "TIME$ ON"},
      {"10 TIME$ON", "TIME$ ON"},
      {"10 ON MDM GOSUB 100", "ON MDM GOSUB"},
      {"10 ONMDM GOSUB 100", "ON MDM GOSUB"},
      {"10 SOUND ON", "SOUND ON/OFF"},
      {"10 SOUND OFF", "SOUND ON/OFF"},
      {"10 SOUNDOFF:SOUNDON", "SOUND ON/OFF"},
      {"10 PRINT DAY$", "DAY$"},
      {"10 LCOPY", "LCOPY"},
      {"10 RUNM \"X\"", "RUNM"},
      {"10 A$=DATE$", "DATE$ (the NEC writes yy/mm/dd)"},
      {"10 IF ERR=18 THEN 100", "ERR (the NEC numbers errors differently)"},
      {"10 IF ERR = 18 THEN 100", "ERR (the NEC numbers errors differently)"},
      // Order of the table, not of the line.
      {"10 ERR=1:DATE$:RUNM:LCOPY:DAY$:SOUNDON:ONMDM 1:TIME$ON:ONTIME$:KEYLIST:KEY(:KEYSTOP:"
       "MAXRAM SAVEM LOADM ONKEY KEYON KEYOFF VARPTR",
       "VARPTR, KEY OFF, KEY ON, ON KEY GOSUB, LOADM, SAVEM, MAXRAM, KEY STOP, KEY(n), KEY LIST, "
       "ON TIME$ GOSUB, TIME$ ON, ON MDM GOSUB, SOUND ON/OFF, DAY$, LCOPY, RUNM, DATE$ (the NEC "
       "writes yy/mm/dd), ERR (the NEC numbers errors differently)"},
      // Inside longer words in code: what the texts still catch.
      {"10 MONKEY=1", "ON KEY GOSUB"},
      {"10 MONKEY(1)=2", "ON KEY GOSUB, KEY(n)"},
      {"10 XKEYKEYON", "KEY ON"},
      {"10 VARVARPTR", "VARPTR"},
      {"10 PRINT TODAY$", "DAY$"},
      {"10 TERR=5", "ERR (the NEC numbers errors differently)"},
      {"10 UPDATE$=\"X\"", "DATE$ (the NEC writes yy/mm/dd)"},
      {"10 RUNMAX=1", "RUNM"},
      // Quiet: strings, remarks, data items, and texts that only look alike.
      {"10 PRINT \"KEY ON\"", ""},
      {"10 REM ON KEY GOSUB", ""},
      {"10 ' press the function keys", ""},
      {"10 REM functi on keys", ""},
      {"10 DATA KEY STOP,VARPTR", ""},
      {"10 PRINT \"DATE$\"", ""},
      {"10 REM DATE$", ""},
      {"10 A$=\"ERR=\"", ""},
      {"10 ERRA=1", ""},
      {"10 IF ERR<>18 THEN 10", ""},
      {"10 SOUND 100,10", ""},
      {"10 ON ERROR GOTO 100", ""},
      {"10 KEY  ON", ""},
      {"10 SOUND  OFF", ""},
      {"10 PRINT X", ""},
  });
}

// A device's note counts where its text stands in code, in a string or in data items, never
// where it touches a remark.
TEST(InvestigationList, NotesADeviceOutsideRemarks) {
  // In REMDM: the device text would begin with the M of REM, so it overlaps the remark and is not
  // noted. A string left open still counts as a string, and a blank before the colon breaks the
  // text.
  expectNotes({
      {"10 OPEN \"MDM:7I1E\" FOR INPUT AS 1", "MDM:"},
      {"10 OPEN \"com:78N1E\" FOR INPUT AS 1", std::string(kCom)},
      {"10 A$=\"MDM:", "MDM:"},
      {"10 DATA MDM:", "MDM:"},
      {"10 DATA \"COM:\",1", std::string(kCom)},
      {"10 X=MDM:", "MDM:"},
      {"10 CLOSE:REM com: port", ""},
      {"10 X=VARPTR(A):REM MDM: LINK", "VARPTR"},
      {"10 X=1 'MDM:", ""},
      {"10 REMDM:", ""},
      {"10 MDM :", ""},
  });
}

// Only the statement MID$(A$,2,1)="X" is missing on the NEC: MID$ counts where a statement
// begins, after only blanks.
TEST(InvestigationList, NotesMidOnlyAsAStatement) {
  const std::string mid(kMid);
  // A statement begins after the line number, a colon, THEN or ELSE. THEN is taken as bare text,
  // needing neither an IF nor a word boundary, so XTHEN MID$ counts too. A tab is not a blank here
  // and stops the match, and in DATA 1,2:MID$ the colon ends the data items. Two assignments in
  // one line still give one note.
  expectNotes({
      {"10 MID$(A$,2,1)=\"X\"", mid},
      {"10  MID$(A$,2,1)=\"X\"", mid},
      {"10MID$(A$,2,1)=\"X\"", mid},
      {"10 A=1:MID$(A$,2)=B$", mid},
      {"10 A=1:  mid$(A$,2)=B$", mid},
      {"10 IF A THEN MID$(A$,1)=B$ ELSE MID$(A$,2)=B$", mid},
      {"10 if a thenmid$(a$,1)=\"x\"", mid},
      {"10 IF A THEN 20 ELSEMID$(A$,1)=B$", mid},
      {"10 DATA 1,2:MID$(A$,1)=B$", mid},
      {"10 PRINT \"X\":MID$(A$,1)=B$", mid},
      {"10 B$=MID$(A$,2,1)", ""},
      {"10 PRINT MID$(A$,2)", ""},
      {"10 MIMID$(A$,1)=B$", ""},
      {"10 \tMID$(A$,1)=B$", ""},
      {"10 A=1:\tMID$(A$,1)=B$", ""},
      {"10 REM MID$(A$,1)=B$", ""},
      {"10 PRINT \":MID$(A$,1)=B$\"", ""},
      {"10 X THENMID$(A$,1)=B$", mid},
      {"10 XTHEN MID$(A$,1)=B$", mid},
      {"10 MID$(A$,1)=B$:MID$(C$,1)=D$", mid},
  });
}

TEST(InvestigationList, WritesLongNotesWhole) {
  LineHarness harness;
  // The entry comes to 112 characters and must stay on one line: only the length of the line
  // number can break an entry.
  harness.convert("300 OPEN \"COM:\" FOR INPUT AS 1:MID$(C$,2,1)=B$");
  EXPECT_EQ(harness.report(),
            investigationSection(
                {" Line 300 --  Occurrence(s) of COM: (investigate stat setting), MID$ "
                 "(assignment: the NEC has only the function)"}));
}

TEST(InvestigationList, LeavesTheLineAsRead) {
  LineHarness harness;
  EXPECT_EQ(harness.convert("10 OPEN \"COM:\" FOR OUTPUT AS 1:"),
            "10 OPEN \"COM:\" FOR OUTPUT AS 1:");
}

// ---------------------------------------------------------------------------------------------
// The section and its header

TEST(InvestigationList, WritesTheHeaderOnceBeforeTheFirstOccurrenceEntry) {
  // With a table loaded, POKE 5,1 fails because its address is not in it, which puts a failure
  // entry between two occurrence entries and shows that neither kind repeats the header.
  LineHarness harness("61000,62500\r\n");
  harness.convert("10 KEY ON");
  harness.convert("20 PRINT X");  // no note: nothing, not even an empty line
  harness.convert("");
  harness.convert("30 POKE 5,1");
  harness.convert("40 KEY OFF:X=VARPTR(Y)");
  EXPECT_TRUE(harness.run.analysis.investigations.headerWritten());
  const std::string expected = investigationSection({
      " Line 10  --  Occurrence(s) of KEY ON",
      " Line 30 --  POKE 5,1 -- Translated address could not be found.",
      " Line 40  --  Occurrence(s) of VARPTR, KEY OFF",
  });
  const std::string report = harness.report();
  EXPECT_EQ(report, expected) << firstDifference(expected, report);
}

TEST(InvestigationList, WritesTheHeaderOnceBeforeTheFirstFailureEntry) {
  LineHarness harness;
  // No table is given, so both addresses fail for that reason and a failure entry is the first to
  // need the header.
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
  // KEY ON and MDM: stand after the POKE and the PEEK, yet their entry comes first, so the notes
  // of the whole line must be written before its first failure entry. Within the entry MDM:
  // precedes KEY ON, against their order in the line.
  harness.convert("10 POKE A,1:X=PEEK(B):KEY ON:A$=\"MDM:\"");
  const std::string expected = investigationSection({
      " Line 10  --  Occurrence(s) of MDM:, KEY ON",
      " Line 10 --  POKE A,1: -- Can't translate, no translation table exists!",
      " Line 10 --  X=PEEK(B): -- Can't translate, no translation table exists!",
  });
  const std::string report = harness.report();
  EXPECT_EQ(report, expected) << firstDifference(expected, report);
}

TEST(InvestigationList, WritesAFailureEntryWithTheLinesNumberText) {
  // Failure entries do not pad the number: one blank always stands before the dashes, and even
  // 12345 keeps its entry on one line.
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
  // The address is in the table, so this POKE is translated and leaves no failure entry.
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
