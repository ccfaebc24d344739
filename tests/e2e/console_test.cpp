// The console as a user sees it: on a terminal, and at the closing prompt.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"

namespace rivlet::e2e {
namespace {

struct Listing {
  std::string source;
  std::string progress;  // the console bytes of the progress row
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

// A terminal gets the same bytes as a pipe: no cursor query, no control sequence, the
// progress row rewritten with CR, line ends LF.
TEST(TerminalConsole, GetsTheSameBytesAsAPipe) {
  const Listing listing = thirtyLines();
  const std::string expected = text::banner() +
                               text::runStart("SOURCE.BA", "TARGET.BA", "TARGET.RPT") +
                               listing.progress + "\r=done=\n" + text::prompt();
  for (const bool terminal : {false, true}) {
    SCOPED_TRACE(terminal ? "terminal" : "pipe");
    const Sandbox sandbox;
    sandbox.writeFile("NEC100.DAT", "100,200,routine\r\n");
    sandbox.writeFile("SOURCE.BA", listing.source);
    RunOptions options;
    options.terminal = terminal;
    const ProgramRun run = sandbox.run({"SOURCE.BA", "TARGET.BA"}, options);
    expectSameBytes("the console", expected, run.console);
    EXPECT_EQ(run.status, 0);
  }
}

// The closing prompt is on the screen while the program waits, and the program waits for a
// key before it ends.
TEST(ClosingPrompt, IsShownAndThenTheProgramWaitsForEnter) {
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
    std::string console;
    int status;
  };
  const Row rows[] = {
      {"completed run",
       {"SOURCE.BA", "TARGET.BA"},
       text::banner() + text::runStart("SOURCE.BA", "TARGET.BA", "TARGET.RPT") + "\r10\r=done=\n" +
           text::prompt(),
       0},
      {"usage text", {}, text::banner() + text::usage() + text::prompt(), 0},
      {"aborted run",
       {"MISSING.BA", "TARGET.BA"},
       text::banner() + "File not found: MISSING.BA\n" + text::abortEnd(),
       1},
  };
  for (const Row& row : rows) {
    for (const bool terminal : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (terminal ? " on a terminal" : " through a pipe"));
      const Sandbox sandbox;
      sandbox.writeFile("NEC100.DAT", "100,200,routine\r\n");
      sandbox.writeFile("SOURCE.BA", "10 CLS\r\n");
      RunOptions options;
      options.terminal = terminal;
      options.inputPipe = true;
      RunningProgram program(sandbox.path(Sandbox::kProgramName).string(), row.arguments, options);
      EXPECT_TRUE(program.readUntil("Press enter to continue", 10000))
          << "the prompt is not shown while the program waits";
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      EXPECT_TRUE(program.running()) << "the program did not wait for Enter";
      program.sendInput("\n");
      const ProgramRun run = program.finish();
      expectSameBytes("the console", row.console, run.console);
      EXPECT_EQ(run.status, row.status);
    }
  }
}

}  // namespace
}  // namespace rivlet::e2e
