// The command line as users and scripts write it: names exactly as the shell passes them,
// the usual help and version requests, and a loop that feeds names on standard input.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace rivlet::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kSource = "10 PRINT@0,\"A\"\r\n";
const std::string kConverted = "10 LOCATE0,0:PRINT\"A\"\r\n";

std::string convertedReport(const std::string& source, const std::string& target) {
  return text::reportHeader(source, target) +
         text::crlfLines(
             {"", text::ruleLine(), "", "*** Number of successful PRINT@ conversions : 1 "}) +
         text::plainReportEnd();
}

// Two arguments are the source and the target, each exactly as given: blanks, tabs, bytes that
// are not UTF-8 and leading dashes are parts of names, and "--help" among others is a name.
TEST(CommandLine, TwoArgumentsAreTheTwoNamesExactlyAsGiven) {
  struct Row {
    std::string source;
    std::string target;
    std::string report;
  };
  const Row rows[] = {
      {"MY GAME.BA", "MY GAME.NEC", "MY GAME.RPT"},
      {" LEAD.BA", "TRAIL.NEC ", "TRAIL.RPT"},
      {"A  B.BA", "C D E", "C D E.RPT"},
      {"TAB\tNAME.BA", "OUT\tNAME.NEC", "OUT\tNAME.RPT"},
      {"Z\xE4 \xFF.BA", "\xC3( X.NEC", "\xC3( X.RPT"},
      {"-x.BA", "--y.NEC", "--y.RPT"},
      {"--help", "-h", "-h.RPT"},
      {"--version", "OUT.NEC", "OUT.RPT"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("«" + row.source + "» «" + row.target + "»");
    const Sandbox sandbox;
    sandbox.writeTable("100,200,routine\r\n");
    sandbox.writeFile(row.source, kSource);
    runAndCheck(
        sandbox, {row.source, row.target},
        {text::banner() + text::runStart(row.source, row.target, row.report) + text::done(),
         0,
         {{row.target, kConverted}, {row.report, convertedReport(row.source, row.target)}}});
  }
}

// One argument, or three and more, are joined with blanks and cut at the first blank, so a
// blank in a source name still splits it there.
TEST(CommandLine, OtherArgumentCountsAreJoinedAndCutAtTheFirstBlank) {
  const Sandbox sandbox;
  sandbox.writeTable("100,200,routine\r\n");
  sandbox.writeFile("MY", kSource);
  sandbox.writeFile("MY GAME.BA", "10 CLS\r\n");
  runAndCheck(
      sandbox, {"MY", "GAME.BA", "OUT.NEC"},
      {text::banner() + text::runStart("MY", "GAME.BA OUT.NEC", "GAME.RPT") + text::done(),
       0,
       {{"GAME.BA OUT.NEC", kConverted}, {"GAME.RPT", convertedReport("MY", "GAME.BA OUT.NEC")}}});
}

// "--help" and "-h" show what a command line without names shows; "--version" one line. Neither
// looks for the table (here a folder, which a run would stop at), nor creates anything, nor
// waits for Enter, even at a terminal. Anything else alone is a single name.
TEST(CommandLine, HelpAndVersionAnswerAtOnce) {
  struct Row {
    std::string argument;
    std::string console;
    int status;
  };
  const std::string twoNames =
      text::banner() + "You need to specify two filenames!\n" + text::usage();
  const Row rows[] = {
      {"--help", text::banner() + text::usage(), 0},
      {"-h", text::banner() + text::usage(), 0},
      {"--version", "rivlet 2.1\n", 0},
      {"-help", "", 1},
      {"--HELP", "", 1},
      {"-V", "", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.argument);
    const bool request = row.status == 0;
    {
      const Sandbox sandbox;
      if (request) {
        fs::create_directory(sandbox.tablePath());
      } else {
        sandbox.writeTable("100,200,routine\r\n");
      }
      runAndCheck(sandbox, {row.argument}, {request ? row.console : twoNames, row.status, {}});
    }
    if (!request) continue;
    const Sandbox sandbox;
    RunOptions options;
    options.terminalInput = true;
    const auto program = sandbox.start({row.argument}, options);
    EXPECT_TRUE(program->waitForEnd(10000)) << "at a terminal, the program waited";
    const ProgramRun run = program->finish();
    expectSameBytes("the console at a terminal", row.console, run.console);
    EXPECT_EQ(run.status, 0);
  }
}

// The loop of a shell script that reads the names from its own standard input: every run leaves
// the rest of that input to the loop, so all three are converted.
TEST(CommandLine, ALoopReadingNamesFromItsInputConvertsEveryOne) {
  const Sandbox sandbox;
  sandbox.writeTable("100,200,routine\r\n");
  const std::vector<std::string> names = {"GAME1", "GAME 2", "GAME3"};
  std::string list;
  for (const std::string& name : names) {
    sandbox.writeFile(name + ".BA", kSource);
    list += name + "\n";
  }
  sandbox.writeFile("list.txt", list);
  const std::string script =
      "while IFS= read -r name; do \"$0\" \"$name.BA\" \"$name.NEC\" || exit; done < list.txt";
  RunOptions options;
  options.workingDirectory = sandbox.dir().string();
  const ProgramRun run =
      runProgram("/bin/sh", {"-c", script, sandbox.programPath().string()}, options);
  EXPECT_EQ(run.status, 0) << run.console;
  std::string console;
  for (const std::string& name : names) {
    console +=
        text::banner() + text::runStart(name + ".BA", name + ".NEC", name + ".RPT") + text::done();
    ASSERT_TRUE(sandbox.exists(name + ".NEC")) << name << " was not converted";
    expectSameBytes(name + ".NEC", kConverted, sandbox.readFile(name + ".NEC"));
  }
  expectSameBytes("the console", console, run.console);
}

}  // namespace
}  // namespace rivlet::e2e
