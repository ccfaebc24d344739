// The console as a user sees it: the progress display and the closing prompt are for a person
// at a terminal; a pipe, a file or a log gets neither.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"

namespace rivlet::e2e {
namespace {

struct Listing {
  std::string source;
  std::string progress;  // the console bytes of the progress row on a terminal
};

Listing thirtyLines() {
  Listing listing;
  for (int number = 10; number <= 300; number += 10) {
    const std::string digits = std::to_string(number);
    listing.source.append(digits).append(" PRINT ").append(digits).append("\r\n");
    listing.progress.append("\r").append(digits);
  }
  return listing;
}

// On a terminal each line number is written over the one before and "=done=" over the last,
// with CR and no control sequence. Into a pipe no number is written, and "=done=" is a line of
// its own. Standard input is /dev/null in both, so there is no closing prompt.
TEST(ProgressDisplay, OnlyATerminalGetsTheLineNumbers) {
  const Listing listing = thirtyLines();
  const std::string start = text::banner() + text::runStart("SOURCE.BA", "TARGET.BA", "TARGET.RPT");
  for (const bool terminal : {false, true}) {
    SCOPED_TRACE(terminal ? "terminal" : "pipe");
    const Sandbox sandbox;
    sandbox.writeTable("100,200,routine\r\n");
    sandbox.writeFile("SOURCE.BA", listing.source);
    RunOptions options;
    options.terminal = terminal;
    const ProgramRun run = sandbox.run({"SOURCE.BA", "TARGET.BA"}, options);
    expectSameBytes("the console",
                    terminal ? start + listing.progress + "\r=done=\n" : start + text::done(),
                    run.console);
    EXPECT_EQ(run.status, 0);
    expectSameBytes("the target", listing.source, sandbox.readFile("TARGET.BA"));
  }
}

// A refused line is shown as the file has it, but a terminal gets its control bytes in caret
// notation: a downloaded listing cannot move the cursor or change the colours.
TEST(RefusedLine, ReachesATerminalWithVisibleControlBytes) {
  const std::string start = text::banner() + text::runStart("SOURCE.BA", "TARGET.BA", "TARGET.RPT");
  const std::string tail = "Direct statement found in SOURCE.BA.  Probable NON-BASIC file!\n" +
                           text::abortEnd();
  for (const bool terminal : {false, true}) {
    SCOPED_TRACE(terminal ? "terminal" : "pipe");
    const Sandbox sandbox;
    sandbox.writeTable("100,200,routine\r\n");
    sandbox.writeFile("SOURCE.BA", "10 CLS\r\nPRINT \x1B[2J\x1B]0;X\x07\x7F\r\n");
    RunOptions options;
    options.terminal = terminal;
    const ProgramRun run = sandbox.run({"SOURCE.BA", "TARGET.BA"}, options);
    expectSameBytes("the console",
                    terminal ? start + "\r10\nPRINT ^[[2J^[]0;X^G^?\n" + tail
                             : start + "\nPRINT \x1B[2J\x1B]0;X\x07\x7F\n" + tail,
                    run.console);
    EXPECT_EQ(run.status, 1);
  }
}

struct Ending {
  const char* name;
  std::vector<std::string> arguments;
  std::string terminalConsole;  // before the prompt, at a terminal
  std::string pipeConsole;      // all of it, into a pipe
  int status;
  bool tableIsAFolder = false;
};

std::vector<Ending> endings() {
  const std::string start = text::banner() + text::runStart("SOURCE.BA", "TARGET.BA", "TARGET.RPT");
  return {
      {"completed run",
       {"SOURCE.BA", "TARGET.BA"},
       start + "\r10\r=done=\n",
       start + text::done(),
       0},
      {"usage text", {}, text::banner() + text::usage(), text::banner() + text::usage(), 0},
      {"aborted run",
       {"MISSING.BA", "TARGET.BA"},
       text::banner() + "File not found: MISSING.BA\n" + text::abortEnd(),
       text::banner() + "File not found: MISSING.BA\n" + text::abortEnd(),
       1},
      {"fatal error",
       {"SOURCE.BA", "TARGET.BA"},
       text::banner() + text::fatalEnd(15, 70),
       text::banner() + text::fatalEnd(15, 70),
       2,
       true},
  };
}

void prepare(const Sandbox& sandbox, const Ending& row) {
  if (row.tableIsAFolder) {
    std::filesystem::create_directory(sandbox.tablePath());
  } else {
    sandbox.writeTable("100,200,routine\r\n");
  }
  sandbox.writeFile("SOURCE.BA", "10 CLS\r\n");
}

// At a terminal every run ends with the prompt, which is on the screen while the program waits
// for Enter.
TEST(ClosingPrompt, AtATerminalIsShownAndThenTheProgramWaitsForEnter) {
  for (const Ending& row : endings()) {
    SCOPED_TRACE(row.name);
    const Sandbox sandbox;
    prepare(sandbox, row);
    RunOptions options;
    options.terminalInput = true;
    const auto program = sandbox.start(row.arguments, options);
    EXPECT_TRUE(program->readUntil("Press enter to continue", 10000))
        << "the prompt is not shown while the program waits";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(program->running()) << "the program did not wait for Enter";
    program->sendInput("\n");
    EXPECT_TRUE(program->waitForEnd(10000)) << "Enter did not end the program";
    const ProgramRun run = program->finish();
    expectSameBytes("the console", row.terminalConsole + text::prompt(), run.console);
    EXPECT_EQ(run.status, row.status);
  }
}

// Standard input a pipe that stays open, as under a service or `cmd | while read`: the program
// reads nothing from it, shows no prompt and ends by itself.
TEST(ClosingPrompt, WithAPipeAsInputIsNotShownAndNothingIsRead) {
  for (const Ending& row : endings()) {
    SCOPED_TRACE(row.name);
    const Sandbox sandbox;
    prepare(sandbox, row);
    RunOptions options;
    options.inputPipe = true;
    const auto program = sandbox.start(row.arguments, options);
    program->sendInput("x");
    EXPECT_TRUE(program->waitForEnd(10000)) << "the program waited on its open input";
    const ProgramRun run = program->finish();
    expectSameBytes("the console", row.pipeConsole, run.console);
    EXPECT_EQ(run.status, row.status);
  }
}

}  // namespace
}  // namespace rivlet::e2e
