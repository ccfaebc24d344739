// Whole runs in memory: the same code as the program, with failing files injected.

#include "support/in_memory_run.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "primitives/fault.h"
#include "support/test_support.h"

namespace rivlet {
namespace {

const std::string kBanner =
    "RIVLET v2.1 - TRS-80 Model 100 to NEC PC-8201 BASIC conversion utility.\n"
    "Free software, provided as is, without any warranty.\n\n";
const std::string kStart = "Original:  SOURCE.BA\nCreating:  TARGET.BA, TARGET.RPT\n";
const std::string kHeader =
    "RIVLET v2.1 - Conversion of SOURCE.BA to TARGET.BA\r\nDate/Time: 03-07-2001 09:05:00\r\n"
    "Address table: NEC100.DAT\r\n\r\n";
const std::string kTable = "61000,62500,x\r\n";

std::string fatal(int checkpoint, int code) {
  return "\n**FATAL INTERNAL ERROR: " + std::to_string(checkpoint) + "/" + std::to_string(code) +
         "\nReport this to Quillon at one of these places:\n\n"
         "Web site                     https://rivlet.example.org/\n"
         "E-Mail                       rivlet@example.org\n\n"
         "Please include a copy of the Model 100 program you are trying to convert.\n\n";
}
const std::string kPrompt = "\nPress enter to continue";
const std::string kRule = "- - - - - - - - - - - - - - - - - - - - - - - - - - -\r\n";
const std::string kPrecision =
    "\r\n*** Number precision: the NEC works in single precision (6 digits) where the Model 100 "
    "works in double; add DEFDBL A-Z if the program needs more digits.\r\n";

TEST(InMemoryRun, ConvertsTheWorkedExample) {
  const auto result = convertInMemory("10 PRINT@125,A$:POKE 61000,7\r\n", kTable);
  EXPECT_EQ(result.outcome.exitStatus, 0);
  EXPECT_EQ(result.outcome.console, kBanner + kStart + "\r10\r=done=\n" + kPrompt);
  EXPECT_EQ(result.target, "10 LOCATE5,3:PRINTA$:POKE 62500,7\r\n");
  EXPECT_EQ(result.report, kHeader +
                               "\r\n- - - - - - - - - - - - - - - - - - - - - - - - - - -\r\n\r\n"
                               "*** Number of successful PRINT@ conversions : 1 \r\n"
                               "*** Number of successful POKE conversions   : 1 \r\n"
                               "\r\n- - - - - - - - - - - - - - - - - - - - - - - - - - -\r\n" +
                               kPrecision);
}

// Untyped numbers are double precision on the Model 100 and single on the NEC: the summary
// says so last, unless some line's code declares a type, in either case, inside a longer word
// too.
TEST(InMemoryRun, EndsTheSummaryWithThePrecisionNoteWithoutATypeDeclaration) {
  struct Row {
    std::string listing;
    bool note;
  };
  const Row rows[] = {
      {"10 CLS\r\n", true},
      {"", true},
      {"10 DEFDBL A-Z\r\n", false},
      {"10 CLS\r\n20 defsng A\r\n", false},
      {"10 X=1:DEFDBLX\r\n", false},
      {"10 PRINT \"DEFDBL\"\r\n", true},
      {"10 REM DEFDBL A-Z\r\n", true},
      {"10 DATA DEFDBL\r\n", true},
      {"10 DEFINT I\r\n", true},
      // After the enhancement bullets, with an empty line before it.
      {"10 LINE (0,0)-(9,9)\r\n", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.listing);
    const auto result = convertInMemory(row.listing, kTable);
    ASSERT_TRUE(result.report.has_value());
    EXPECT_EQ(result.report->ends_with(kPrecision), row.note);
    EXPECT_EQ(result.report->find("Number precision") != std::string::npos, row.note);
  }
  const auto drawing = convertInMemory("10 LINE (0,0)-(9,9)\r\n", kTable);
  EXPECT_EQ(drawing.report, kHeader + "\r\n" + kRule +
                                "\r\n*** NEC Basic enhancements required: \r\n\r\n"
                                "    \xAF VORSET.CO\r\n" +
                                kPrecision);
}

// A new target «B.rpt» is its own report «B.RPT» in a folder that ignores case: refused before
// anything is made, as when both names are the same. Elsewhere they are two files.
TEST(InMemoryRun, ANewTargetThatIsItsReportBeyondLetterCaseIsRefusedWhereCaseIsFolded) {
  for (const bool folding : {true, false}) {
    SCOPED_TRACE(folding ? "a folder that ignores case" : "a folder that keeps case apart");
    MemoryFileSystem files;
    files.foldingCase = folding;
    files.add("SOURCE.BA", "10 CLS\r\n");
    files.add("NEC100.DAT", kTable);
    const auto outcome = runInMemory(files, {"SOURCE.BA", "B.rpt"});
    if (folding) {
      EXPECT_EQ(outcome.exitStatus, 1);
      EXPECT_EQ(outcome.console, kBanner +
                                     "Report and target are the same file: B.RPT\n"
                                     "<conversion aborted>\n" +
                                     kPrompt);
      EXPECT_FALSE(files.exists("B.rpt"));
      EXPECT_FALSE(files.exists("B.RPT"));
    } else {
      EXPECT_EQ(outcome.exitStatus, 0);
      EXPECT_EQ(files.contents("B.rpt"), "10 CLS\r\n");
      EXPECT_TRUE(files.exists("B.RPT"));
    }
  }
}

// A full disk under the target shows before the summary, as it would without the buffer.
// The old target keeps its bytes; the report, which did not exist, keeps what was written.
TEST(InMemoryRun, FullTargetEndsTheRunBeforeTheSummary) {
  MemoryFileSystem files;
  files.add("SOURCE.BA", "10 CLS\r\n20 MID$(B$,1,1)=A$\r\n");
  files.add("NEC100.DAT", kTable);
  files.add("TARGET.BA", "OLD\r\n").capacity = 5;
  const auto outcome = runInMemory(files, {"SOURCE.BA", "TARGET.BA"});
  EXPECT_EQ(outcome.exitStatus, 2);
  EXPECT_EQ(outcome.console, kBanner + kStart + "\r10\r20" + fatal(85, 75) + kPrompt);
  EXPECT_EQ(files.contents("TARGET.BA"), "OLD\r\n");
  EXPECT_EQ(files.contents("TARGET.RPT"),
            kHeader +
                "*** Lines to investigate:\r\n\r\n"
                " Line 20  --  Occurrence(s) of MID$ (assignment: the NEC has only the function)\r\n");
}

// The pair is put in place as one: a failure to close shows once, and both old files stay.
TEST(InMemoryRun, AFailingCloseIsReportedOnceAndKeepsBothOldFiles) {
  MemoryFileSystem files;
  files.add("SOURCE.BA", "10 CLS\r\n");
  files.add("NEC100.DAT", kTable);
  files.add("TARGET.BA", "OLD TARGET\r\n").failOnClose = true;
  files.add("TARGET.RPT", "OLD REPORT\r\n").failOnClose = true;
  const auto outcome = runInMemory(files, {"SOURCE.BA", "TARGET.BA"});
  EXPECT_EQ(outcome.exitStatus, 2);
  EXPECT_EQ(outcome.console, kBanner + kStart + "\r10\r=done=\n" + fatal(85, 75) + kPrompt);
  EXPECT_EQ(files.contents("TARGET.BA"), "OLD TARGET\r\n");
  EXPECT_EQ(files.contents("TARGET.RPT"), "OLD REPORT\r\n");
}

// An abort replaces nothing, so how the outputs would have closed does not matter to it.
TEST(InMemoryRun, AnAbortKeepsTheOldTargetAndEndsAsAnAbort) {
  MemoryFileSystem files;
  files.add("SOURCE.BA", "10 CLS\r\nPRINT X\r\n");
  files.add("NEC100.DAT", kTable);
  files.add("TARGET.BA", "OLD TARGET\r\n").failOnClose = true;
  const auto outcome = runInMemory(files, {"SOURCE.BA", "TARGET.BA"});
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.console, kBanner + kStart +
                                 "\r10\nPRINT X\nDirect statement found in SOURCE.BA.  Probable "
                                 "NON-BASIC file!\n<conversion aborted>\n" + kPrompt);
  EXPECT_EQ(files.contents("TARGET.BA"), "OLD TARGET\r\n");
  // A report that did not exist keeps what was written before the abort.
  EXPECT_EQ(files.contents("TARGET.RPT"), kHeader);
}

// The progress display needs a terminal on standard output, the closing prompt one on standard
// input; each decides alone.
TEST(InMemoryRun, TerminalsDecideTheProgressDisplayAndTheClosingPrompt) {
  struct Row {
    bool terminalOutput;
    bool terminalInput;
    std::string end;  // the console after the run start
    int waits;
  };
  const Row rows[] = {
      {true, true, "\r10\r20\r=done=\n" + kPrompt, 1},
      {true, false, "\r10\r20\r=done=\n", 0},
      {false, true, "=done=\n" + kPrompt, 1},
      {false, false, "=done=\n", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.terminalOutput ? "output a terminal" : "output a pipe") +
                 (row.terminalInput ? ", input a terminal" : ", input a pipe"));
    MemoryFileSystem files;
    files.add("SOURCE.BA", "10 CLS\r\n20 END\r\n");
    files.add("NEC100.DAT", kTable);
    const auto outcome = runInMemory(files, {"SOURCE.BA", "TARGET.BA"}, FixedClock(),
                                     {row.terminalOutput, row.terminalInput});
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(testing::visible(outcome.console), testing::visible(kBanner + kStart + row.end));
    EXPECT_EQ(outcome.waits, row.waits);
  }
}

// Help and version are answered without the table (here one that cannot be read, which a run
// would stop at) and without waiting, also at a terminal.
TEST(InMemoryRun, HelpAndVersionNeitherReadTheTableNorWait) {
  const std::string usage = kBanner + "Usage:\n";
  const std::pair<const char*, std::string> rows[] = {
      {"--help", usage}, {"-h", usage}, {"--version", "rivlet 2.1\n"}};
  for (const auto& [argument, start] : rows) {
    SCOPED_TRACE(argument);
    MemoryFileSystem files;
    files.add("NEC100.DAT", kTable).openReadFault = fault_code::kPermissionDenied;
    const auto outcome = runInMemory(files, {argument});
    EXPECT_EQ(outcome.exitStatus, 0);
    if (std::string_view(argument) == "--version") {
      EXPECT_EQ(outcome.console, start);
    } else {
      EXPECT_TRUE(outcome.console.starts_with(start)) << outcome.console;
      EXPECT_TRUE(outcome.console.ends_with("rivlet@example.org\n")) << outcome.console;
    }
    EXPECT_EQ(outcome.waits, 0);
  }
}

TEST(InMemoryRun, AFailingClockEndsTheRunAtTheHeader) {
  MemoryFileSystem files;
  files.add("SOURCE.BA", "10 CLS\r\n");
  files.add("NEC100.DAT", kTable);
  const auto outcome = runInMemory(files, {"SOURCE.BA", "TARGET.BA"}, FixedClock(std::nullopt));
  EXPECT_EQ(outcome.exitStatus, 2);
  EXPECT_EQ(outcome.console, kBanner + kStart + fatal(70, 5) + kPrompt);
  EXPECT_EQ(files.contents("TARGET.BA"), "");
}

}  // namespace
}  // namespace rivlet
