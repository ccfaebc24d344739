// Where the run finds its table (RIVLET_TABLE alone, else beside the program, then the
// installed one), what the console and the report say of it, and the outputs that are refused
// because they would destroy a table or a program stored off the machine.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/test_support.h"

namespace rivlet::e2e {
namespace {

namespace fs = std::filesystem;

// The one POKE has an address that kTable and kDecoyTable both list, so the target's bytes tell
// which table was read: 62500 from kTable, 1 from the decoy, and 61000 unchanged when there was
// none.
const std::string kSource = "10 POKE 61000,7\r\n";
const std::string kTable = "61000,62500,cell B\r\n";
// Beside the program, where a run that RIVLET_TABLE sends elsewhere must not read it.
const std::string kDecoyTable = "61000,1,decoy\r\n";

// `table` is the table's name as the report's header shows it. The count is fixed at 1 because
// kSource holds a single POKE, so this fits only runs on kSource that found its address in the
// table.
std::string translatedReport(std::string_view table) {
  return text::reportHeader("GAME.BA", "GAME.NEC", table) +
         text::crlfLines({"", text::ruleLine(), "", "*** Number of successful POKE conversions   : 1 "}) +
         text::plainReportEnd();
}

// The header says "none" whichever place was searched, so one text serves every row without a
// table; only the console's warnings name the place.
std::string untranslatedReport() {
  return text::reportHeader("GAME.BA", "GAME.NEC", "none") +
         text::crlfLines({"*** Lines to investigate:", "",
                          " Line 10 --  POKE 61000,7 -- Can't translate, no translation table "
                          "exists!"}) +
         text::plainReportEnd();
}

// Holds only for rows that keep the default target. The rows that end in a refusal or a fatal
// error expect no such line, since they stop before the conversion starts.
const std::string kRunStart = text::runStart("GAME.BA", "GAME.NEC", "GAME.RPT");

TEST(TablePlaces, TheTableInUseIsToldOnTheConsoleAndInTheReport) {
  struct Row {
    const char* name;
    // Runs after GAME.BA is written and before the program starts, in a sandbox made for this row
    // alone.
    std::function<void(const Sandbox&)> prepare;
    std::vector<std::string> environment;
    // The console's text, the exit status and the files the run must leave, in that order; an
    // empty list means that it leaves none.
    Expectation expected;
    // The default lets most rows leave the target out. The two rows on guarding the table set it,
    // because there the target must lead to the table's own place.
    std::string target = "GAME.NEC";
  };
  // A missing table is only a warning: the run ends with 0 and the target is a copy of the source.
  // Refused outputs and a UTF-16 table end with 1, a folder or an unreadable status with 2. The
  // two link rows differ in kind: LINK.DAT leads to a name that does not exist and counts as
  // missing, while LOOP.DAT leads to itself, so the lookup fails with an error of its own. In the
  // row with "here", a link to ".", here/GONE.DAT and GONE.DAT are one place although no file is
  // there yet.
  const Row rows[] = {
      {"RIVLET_TABLE names a table where the user works: the only place",
       [](const Sandbox& s) {
         // If this table were read, the target would be "10 POKE 1,7" instead of "10 POKE
         // 62500,7".
         s.writeTable(kDecoyTable);
         s.writeFile("MY.DAT", kTable);
       },
       {"RIVLET_TABLE=MY.DAT"},
       {text::banner() + kRunStart + text::done(),
        0,
        {{"GAME.NEC", "10 POKE 62500,7\r\n"}, {"GAME.RPT", translatedReport("MY.DAT")}}}},
      {"RIVLET_TABLE names a missing file: no table, whatever lies beside the program",
       [](const Sandbox& s) { s.writeTable(kTable); },
       {"RIVLET_TABLE=GONE.DAT"},
       {text::banner() + text::tableWarnings("GONE.DAT") + kRunStart + text::done(),
        0,
        {{"GAME.NEC", kSource}, {"GAME.RPT", untranslatedReport()}}}},
      {"RIVLET_TABLE names a link that leads nowhere: missing",
       [](const Sandbox& s) { fs::create_symlink("NOWHERE.DAT", s.path("LINK.DAT")); },
       {"RIVLET_TABLE=LINK.DAT"},
       {text::banner() + text::tableWarnings("LINK.DAT") + kRunStart + text::done(),
        0,
        {{"GAME.NEC", kSource}, {"GAME.RPT", untranslatedReport()}}}},
      {"RIVLET_TABLE empty: as if unset",
       [](const Sandbox& s) { s.writeTable(kTable); },
       {"RIVLET_TABLE="},
       {text::banner() + kRunStart + text::done(),
        0,
        {{"GAME.NEC", "10 POKE 62500,7\r\n"},
         {"GAME.RPT", translatedReport("{program}/NEC100.DAT")}}}},
      {"no table anywhere: both places are named",
       [](const Sandbox&) {},
       {},
       {text::banner() + text::tableWarnings() + kRunStart + text::done(),
        0,
        {{"GAME.NEC", kSource}, {"GAME.RPT", untranslatedReport()}}}},
      {"a folder at the first place is the table, not passed over",
       [](const Sandbox& s) { s.makeDirectory("MY.DAT"); },
       {"RIVLET_TABLE=MY.DAT"},
       {text::banner() + text::fatalEnd(15, 70), 2, {}}},
      {"a place whose status cannot be had ends the start-up check with the reason",
       [](const Sandbox& s) { fs::create_symlink("LOOP.DAT", s.path("LOOP.DAT")); },
       {"RIVLET_TABLE=LOOP.DAT"},
       {text::banner() + text::fatalEnd(15, 75, "LOOP.DAT: Too many levels of symbolic links"),
        2,
        {}}},
      {"RIVLET_TABLE names a file in a missing folder: missing, without a reason",
       [](const Sandbox& s) { s.writeTable(kTable); },
       {"RIVLET_TABLE=nodir/MY.DAT"},
       {text::banner() + text::tableWarnings("nodir/MY.DAT") + kRunStart + text::done(),
        0,
        {{"GAME.NEC", kSource}, {"GAME.RPT", untranslatedReport()}}}},
      {"RIVLET_TABLE names a file under a file: missing",
       [](const Sandbox& s) { s.writeTable(kTable); },
       {"RIVLET_TABLE=GAME.BA/MY.DAT"},
       {text::banner() + text::tableWarnings("GAME.BA/MY.DAT") + kRunStart + text::done(),
        0,
        {{"GAME.NEC", kSource}, {"GAME.RPT", untranslatedReport()}}}},
      {"RIVLET_TABLE's file saved as UTF-16 ends the start-up check, whatever its name",
       [](const Sandbox& s) { s.writeFile("MY.DAT", std::string("\xFF\xFE" "6\0" "1\0", 6)); },
       {"RIVLET_TABLE=MY.DAT"},
       {text::banner() + "NEC100.DAT is UTF-16 text: save it as plain text.\n" + text::abortEnd(),
        1,
        {}}},
      {"RIVLET_TABLE's missing file is guarded through a linked folder",
       [](const Sandbox& s) { fs::create_directory_symlink(".", s.path("here")); },
       {"RIVLET_TABLE=GONE.DAT"},
       {text::banner() + text::tableWarnings("GONE.DAT") +
            "Target would overwrite the address table: here/GONE.DAT\n" + text::abortEnd(),
        1,
        {}},
       "here/GONE.DAT"},
      {"RIVLET_TABLE's file is guarded as an output",
       [](const Sandbox& s) { s.writeFile("MY.DAT", kTable); },
       {"RIVLET_TABLE=MY.DAT"},
       {text::banner() + "Target would overwrite the address table: ./MY.DAT\n" +
            text::abortEnd(),
        1,
        {}},
       "./MY.DAT"},
  };
  const auto& installed = RIVLET_INSTALLED_TABLE;
  // The row without RIVLET_TABLE and without a table beside the program would find the installed
  // one and convert, so its expected warnings hold only on a machine that has none.
  if (fs::exists(installed)) GTEST_SKIP() << "a table is installed on this machine: " << installed;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Sandbox sandbox;
    // Written before prepare, and needed as a plain file by the row that looks for a table under
    // GAME.BA.
    sandbox.writeFile("GAME.BA", kSource);
    row.prepare(sandbox);
    runAndCheck(sandbox, {"GAME.BA", row.target}, row.expected,
                {.environment = row.environment});
  }
}

fs::path storedProgram(std::string_view name) { return fs::path(RIVLET_TOKENIZED_DIR) / name; }

// A program saved off the machine may be its only copy: as a target or as a report it is
// refused before anything is made, after the refusals that guard the source and the table.
TEST(TablePlaces, AStoredProgramIsNeverAnOutput) {
  // Both files are checked before either is read, so a checkout without the stored programs skips
  // the test instead of failing it.
  if (!fs::exists(storedProgram("GALAXY.BA")) || !fs::exists(storedProgram("LEGACY.BA"))) {
    GTEST_SKIP() << "the stored programs are absent: " << RIVLET_TOKENIZED_DIR;
  }
  // The rows' lambdas capture these strings by reference, so both must outlive the loop that calls
  // prepare.
  const std::string galaxy = testing::readFileBytes(storedProgram("GALAXY.BA"));
  const std::string legacy = testing::readFileBytes(storedProgram("LEGACY.BA"));
  struct Row {
    const char* name;
    std::function<void(const Sandbox&)> prepare;
    std::vector<std::string> arguments;
    // The single line expected between the banner and the abort text; it names the output as the
    // user typed it or as the report's name was derived, not where a link leads.
    std::string message;
  };
  const Row rows[] = {
      {"rivlet *.BA over two stored programs",
       [&](const Sandbox& s) {
         s.writeFile("GALAXY.BA", galaxy);
         // The shell turns *.BA into both names, which makes the second program the target.
         s.writeFile("TREK.BA", legacy);
       },
       {"GALAXY.BA", "TREK.BA"},
       "Target is a stored Model 100 program: TREK.BA"},
      {"a report name that holds a stored program",
       [&](const Sandbox& s) {
         s.writeFile("GAME.DO", "10 PRINT\r\n");
         // GAME.NEC does not exist, so only the derived name, GAME.NEC cut at its dot plus .RPT,
         // meets the stored program. Its .RPT ending also shows that the bytes decide, not the
         // extension.
         s.writeFile("GAME.RPT", legacy);
       },
       {"GAME.DO", "GAME.NEC"},
       "Report would overwrite a stored Model 100 program: GAME.RPT"},
      {"through a link",
       [&](const Sandbox& s) {
         s.writeFile("GAME.DO", "10 PRINT\r\n");
         s.writeFile("TREK.BA", legacy);
         // The link's text is relative and so is resolved from the link's own folder, the sandbox,
         // where TREK.BA lies.
         fs::create_symlink("TREK.BA", s.path("OUT.BA"));
       },
       {"GAME.DO", "OUT.BA"},
       "Target is a stored Model 100 program: OUT.BA"},
      {"the target that is the source is told so first",
       [&](const Sandbox& s) { s.writeFile("GALAXY.BA", galaxy); },
       {"GALAXY.BA", "./GALAXY.BA"},
       "Target is the source file: ./GALAXY.BA"},
      {"the target stored program before the report that is one",
       [&](const Sandbox& s) {
         s.writeFile("GAME.DO", "10 PRINT\r\n");
         s.writeFile("TREK.BA", legacy);
         // TREK.BA derives the report name TREK.RPT, so both outputs would be refused; the message
         // must name the target.
         s.writeFile("TREK.RPT", galaxy);
       },
       {"GAME.DO", "TREK.BA"},
       "Target is a stored Model 100 program: TREK.BA"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Sandbox sandbox;
    // With a table in place no warnings come between the banner and the refusal, as they do in the
    // test above when the table is missing.
    sandbox.writeTable(kTable);
    row.prepare(sandbox);
    // runAndCheck holds every file that was there to its bytes, and nothing new may appear.
    runAndCheck(sandbox, row.arguments,
                {text::banner() + row.message + "\n" + text::abortEnd(), 1, {}});
  }

  // A text listing of the program stays a file the run may replace.
  const Sandbox sandbox;
  sandbox.writeTable(kTable);
  sandbox.writeFile("GAME.DO", "10 CLS\r\n");
  sandbox.writeFile("GAME.NEC", "10 PRINT\r\n");
  const ProgramRun run = sandbox.run({"GAME.DO", "GAME.NEC"});
  EXPECT_EQ(run.status, 0) << run.console;
  // CLS has no address to translate, so the new target equals the source byte for byte and nothing
  // of the old listing remains.
  EXPECT_EQ(sandbox.readFile("GAME.NEC"), "10 CLS\r\n");

  // A listing that ends in a NUL byte is text by the source's test, and so no stored program.
  sandbox.writeFile("LIST.NEC", std::string("10 PRINT@0,\"HI\"\r\n\0", 18));
  // The explicit length 18 counts the 17 characters of the listing and the NUL after them; without
  // it the string would stop before the NUL and the case would test plain text again.
  const ProgramRun overNul = sandbox.run({"GAME.DO", "LIST.NEC"});
  EXPECT_EQ(overNul.status, 0) << overNul.console;
  EXPECT_EQ(sandbox.readFile("LIST.NEC"), "10 CLS\r\n");
}

}  // namespace
}  // namespace rivlet::e2e
