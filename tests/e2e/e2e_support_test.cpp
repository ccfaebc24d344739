/*
 * Tests the end-to-end checker itself: first how the text of an argument file is split, then
 * whether a run that departs from its expectation is reported. The second test builds one correct
 * expectation, shows that it passes, and then spoils a copy or redirects the output, with a new
 * sandbox for each run. gtest-spi catches the failures provoked this way, so they count as success
 * here.
 */
#include "e2e/e2e_support.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rivlet::e2e {
namespace {

TEST(GoldenArgs, OneArgumentPerLineAndAnEmptyLineIsAnEmptyArgument) {
  struct Row {
    const char* file;
    std::vector<std::string> arguments;
  };
  // LF ends an argument, so a final LF adds none, yet a last line without LF still counts:
  // "A.BA\nB.BA" gives two.
  const Row rows[] = {
      {"", {}},
      {"\n", {""}},
      {"SOURCE.BA\n\n", {"SOURCE.BA", ""}},
      {"A.BA\nB C.BA\n", {"A.BA", "B C.BA"}},
      {"A.BA\nB.BA", {"A.BA", "B.BA"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    EXPECT_EQ(parseArguments(row.file), row.arguments);
  }
}

// The checker must not pass a run that differs from its expectation: a wrong console, a file
// the run must not create, an input the run changed.
TEST(RunAndCheck, ReportsEveryKindOfMismatch) {
  const std::string source = "10 CLS\r\n";
  const std::string start = text::banner() + text::runStart("SOURCE.BA", "TARGET.BA", "TARGET.RPT");
  const Expectation right{
      start + text::done(),
      0,
      {{"TARGET.BA", source},
       {"TARGET.RPT", text::reportHeader("SOURCE.BA", "TARGET.BA") + text::plainReportEnd()}}};
  {
    // The control run: without it, the failures below could stem from a wrong base expectation.
    const Sandbox sandbox;
    sandbox.writeTable("100,200,routine\r\n");
    sandbox.writeFile("SOURCE.BA", source);
    runAndCheck(sandbox, {"SOURCE.BA", "TARGET.BA"}, right);
  }
  {
    Expectation wrongConsole = right;
    wrongConsole.console = start + "-done=\n";
    const Sandbox sandbox;
    sandbox.writeTable("100,200,routine\r\n");
    sandbox.writeFile("SOURCE.BA", source);
    // The macro demands exactly one non-fatal failure containing this text, so each block may
    // break only one thing.
    EXPECT_NONFATAL_FAILURE(runAndCheck(sandbox, {"SOURCE.BA", "TARGET.BA"}, wrongConsole),
                            "the console differs");
  }
  {
    Expectation reportNotExpected = right;
    reportNotExpected.files.erase("TARGET.RPT");
    const Sandbox sandbox;
    sandbox.writeTable("100,200,routine\r\n");
    sandbox.writeFile("SOURCE.BA", source);
    EXPECT_NONFATAL_FAILURE(runAndCheck(sandbox, {"SOURCE.BA", "TARGET.BA"}, reportNotExpected),
                            "must not create: TARGET.RPT");
  }
  {
    // TARGET.BA existed before with other bytes and has no expectation, so it must be kept.
    Expectation targetNotExpected = right;
    targetNotExpected.files.erase("TARGET.BA");
    const Sandbox sandbox;
    sandbox.writeTable("100,200,routine\r\n");
    sandbox.writeFile("SOURCE.BA", source);
    // These bytes must differ from the source; a target already equal to the output would look
    // untouched after being overwritten.
    sandbox.writeFile("TARGET.BA", "old\r\n");
    EXPECT_NONFATAL_FAILURE(runAndCheck(sandbox, {"SOURCE.BA", "TARGET.BA"}, targetNotExpected),
                            "TARGET.BA, which the run must leave as it was");
  }
  {
    // The target and the report land beside the program, where nothing may appear.
    const Sandbox sandbox;
    sandbox.writeTable("100,200,routine\r\n");
    sandbox.writeFile("SOURCE.BA", source);
    const std::string target = (sandbox.programDir() / "OUT.BA").string();
    const std::string report = (sandbox.programDir() / "OUT.RPT").string();
    // The console text carries the full paths, so it matches and only the stray files fail.
    const Expectation besideProgram{
        text::banner() + text::runStart("SOURCE.BA", target, report) + text::done(), 0, {}};
    EXPECT_NONFATAL_FAILURE(runAndCheck(sandbox, {"SOURCE.BA", target}, besideProgram),
                            "the folder beside the program: OUT.BA OUT.RPT");
  }
}

}  // namespace
}  // namespace rivlet::e2e
