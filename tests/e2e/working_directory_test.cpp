// Relative names are taken from the folder the user works in; the address table from the
// program's own folder, wherever the user stands and however the program is started.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/test_support.h"

namespace rivlet::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kSource = "10 POKE 61000,7\r\n";
const std::string kConverted = "10 POKE 62500,7\r\n";
const std::string kTable = "61000,62500,cell B\r\n";
// A table where the user works, which the program must not read.
const std::string kDecoyTable = "61000,1,decoy\r\n";

std::string convertedReport(const std::string& source, const std::string& target) {
  return text::reportHeader(source, target) +
         text::crlfLines(
             {"", text::ruleLine(), "", "*** Number of successful POKE conversions   : 1 "}) +
         text::plainReportEnd();
}

// Names as a user types them where the files are: plain, with "./", into and out of a
// subfolder. The decoy table in the working folder is never read, and nothing is written
// beside the program (runAndCheck checks its folder).
TEST(WorkingDirectory, RelativeNamesAreTakenFromTheFolderTheUserWorksIn) {
  struct Row {
    std::vector<std::string> arguments;
    const char* report;
    const char* sourceFile;  // where the source lies, in the working folder
    const char* targetFile;  // where the target lands
  };
  const Row rows[] = {
      {{"GAME.BA", "GAME.NEC"}, "GAME.RPT", "GAME.BA", "GAME.NEC"},
      {{"./GAME.BA", "./GAME.NEC"}, "./GAME.RPT", "GAME.BA", "GAME.NEC"},
      {{"in/GAME.BA", "out/GAME.NEC"}, "out/GAME.RPT", "in/GAME.BA", "out/GAME.NEC"},
      {{"in/../GAME.BA", "./out/./GAME.NEC"}, "./out/./GAME.RPT", "GAME.BA", "out/GAME.NEC"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.arguments[0] + " " + row.arguments[1]);
    const Sandbox sandbox;
    sandbox.writeTable(kTable);
    sandbox.makeDirectory("in");
    sandbox.makeDirectory("out");
    sandbox.writeFile(row.sourceFile, kSource);
    sandbox.writeFile(Sandbox::kTableName, kDecoyTable);
    const std::string report = fs::path(row.targetFile).replace_extension(".RPT").string();
    runAndCheck(sandbox, row.arguments,
                {text::banner() + text::runStart(row.arguments[0], row.arguments[1], row.report) +
                     text::done(),
                 0,
                 {{row.targetFile, kConverted},
                  {report, convertedReport(row.arguments[0], row.arguments[1])}}});
  }
}

// Without a table beside the program, one where the user works does not stand in for it.
TEST(WorkingDirectory, ATableWhereTheUserWorksIsNotTheProgramsTable) {
  const Sandbox sandbox;
  sandbox.writeFile("GAME.BA", kSource);
  sandbox.writeFile(Sandbox::kTableName, kDecoyTable);
  runAndCheck(
      sandbox, {"GAME.BA", "GAME.NEC"},
      {text::banner() + text::tableWarnings() + text::runStart("GAME.BA", "GAME.NEC", "GAME.RPT") +
           text::done(),
       0,
       {{"GAME.NEC", kSource},
        {"GAME.RPT",
         text::reportHeader("GAME.BA", "GAME.NEC", "none") +
             text::crlfLines({"*** Lines to investigate:", "",
                              " Line 10 --  POKE 61000,7 -- Can't translate, no translation "
                              "table exists!"}) +
             text::plainReportEnd()}}});
}

// The table is found beside the program's real file: when the program is started by a bare
// name (as a shell finds it on PATH) and through symbolic links from another folder, as an
// installed program often is.
TEST(WorkingDirectory, TheTableIsReadBesideTheProgramsRealFile) {
  const Sandbox sandbox;
  sandbox.writeTable(kTable);
  sandbox.writeFile("GAME.BA", kSource);
  sandbox.writeFile(Sandbox::kTableName, kDecoyTable);
  const TempDir links;
  fs::create_symlink(sandbox.programPath(), links.path() / "rivlet-link");
  fs::create_symlink(links.path() / "rivlet-link", links.path() / "rivlet");
  struct Row {
    const char* name;
    std::string program;
    std::string argv0;
  };
  const Row rows[] = {
      {"started by a bare argv[0]", sandbox.programPath().string(), "rivlet"},
      {"started through two links", (links.path() / "rivlet").string(), ""},
      {"started through two links by a bare argv[0]", (links.path() / "rivlet").string(), "rivlet"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RunOptions options;
    options.workingDirectory = sandbox.dir().string();
    options.argv0 = row.argv0;
    const ProgramRun run = runProgram(row.program, {"GAME.BA", "GAME.NEC"}, options);
    expectSameBytes(
        "the console",
        text::banner() + text::runStart("GAME.BA", "GAME.NEC", "GAME.RPT") + text::done(),
        run.console);
    EXPECT_EQ(run.status, 0);
    expectSameBytes("the target", kConverted, sandbox.readFile("GAME.NEC"));
    EXPECT_FALSE(fs::exists(links.path() / "GAME.NEC"));
  }
}

}  // namespace
}  // namespace rivlet::e2e
