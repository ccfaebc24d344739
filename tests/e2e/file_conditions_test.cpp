// Runs of the real program against file-system conditions: names that are folders, missing
// folders, links, files that cannot be written.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/test_support.h"

namespace rivlet::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kTable =
    "; test table\r\n57000,59000,cell A\r\n61000,62500,cell B\r\n100,200,routine\r\n";
const std::string kSource = "10 PRINT@0,\"A\"\r\n20 END\r\n";

std::string runningBanner(std::string_view target = "TARGET.BA",
                          std::string_view report = "TARGET.RPT") {
  return text::banner() + text::runStart("SOURCE.BA", target, report);
}

/// A sandbox with the test table and the two-line source.
struct Prepared {
  Prepared() {
    sandbox.writeTable(kTable);
    sandbox.writeFile("SOURCE.BA", kSource);
  }
  Sandbox sandbox;
};

// Names that cannot be opened end the run with a message of their own, before anything is
// created (a source or a target), or with the fatal-error message (the report).
TEST(FileConditions, NamesThatCannotBeOpened) {
  struct Row {
    const char* name;
    std::function<void(const Sandbox&)> prepare;
    std::vector<std::string> arguments;
    std::string console;
    int status;
    std::map<std::string, std::string> files;
  };
  const std::string longName = std::string(300, 'T') + ".BA";
  // 254 characters fit in a file name; the report name of 256 does not.
  const std::string longTarget = std::string(252, 'T') + ".B";
  const Row rows[] = {
      {"source is a folder",
       [](const Sandbox& s) {
         fs::remove(s.path("SOURCE.BA"));
         s.makeDirectory("SOURCE.BA");
       },
       {"SOURCE.BA", "TARGET.BA"},
       text::banner() + "Invalid filename: SOURCE.BA\n" + text::abortEnd(),
       1,
       {}},
      {"source in a missing folder",
       [](const Sandbox&) {},
       {"NOWHERE/SOURCE.BA", "TARGET.BA"},
       text::banner() + text::reason("NOWHERE/SOURCE.BA", "No such file or directory") +
           "Invalid filename: NOWHERE/SOURCE.BA\n" + text::abortEnd(),
       1,
       {}},
      {"source is a link to itself",
       [](const Sandbox& s) { fs::create_symlink("LOOP.BA", s.path("LOOP.BA")); },
       {"LOOP.BA", "TARGET.BA"},
       text::banner() + text::reason("LOOP.BA", "Too many levels of symbolic links") +
           "Invalid filename: LOOP.BA\n" + text::abortEnd(),
       1,
       {}},
      {"target in a missing folder",
       [](const Sandbox&) {},
       {"SOURCE.BA", "NOWHERE/TARGET.BA"},
       text::banner() + text::reason("NOWHERE/TARGET.BA", "No such file or directory") +
           "Invalid filename: NOWHERE/TARGET.BA\n" + text::abortEnd(),
       1,
       {}},
      {"target is a folder",
       [](const Sandbox& s) { s.makeDirectory("TARGET.BA"); },
       {"SOURCE.BA", "TARGET.BA"},
       text::banner() + "Invalid filename: TARGET.BA\n" + text::abortEnd(),
       1,
       {}},
      {"target name too long",
       [](const Sandbox&) {},
       {"SOURCE.BA", longName},
       text::banner() + text::reason(longName, "File name too long") + "Invalid filename: " +
           longName + "\n" + text::abortEnd(),
       1,
       {}},
      {"NEC100.DAT is a folder",
       [](const Sandbox& s) {
         fs::remove(s.tablePath());
         fs::create_directory(s.tablePath());
       },
       {"SOURCE.BA", "TARGET.BA"},
       text::banner() + text::fatalEnd(15, 70),
       2,
       {}},
      {"NEC100.DAT is a folder but no names are given: it is not looked at",
       [](const Sandbox& s) {
         fs::remove(s.tablePath());
         fs::create_directory(s.tablePath());
       },
       {},
       text::banner() + text::usage(),
       0,
       {}},
      // A report that cannot be created leaves no target behind, and an old one as it was.
      {"report name too long (the target name is not)",
       [](const Sandbox&) {},
       {"SOURCE.BA", longTarget},
       text::banner() +
           text::fatalEnd(60, 75, std::string(252, 'T') + ".RPT: File name too long"),
       2,
       {}},
      {"report is a link to itself, which leads to no file",
       [](const Sandbox& s) { fs::create_symlink("TARGET.RPT", s.path("TARGET.RPT")); },
       {"SOURCE.BA", "TARGET.BA"},
       text::banner() + "Invalid filename: TARGET.RPT\n" + text::abortEnd(),
       1,
       {}},
      {"report is a folder",
       [](const Sandbox& s) { s.makeDirectory("TARGET.RPT"); },
       {"SOURCE.BA", "TARGET.BA"},
       text::banner() + text::fatalEnd(60, 70, "TARGET.RPT: Is a directory"),
       2,
       {}},
      {"existing target is kept when a report that is a folder stops the run",
       [](const Sandbox& s) {
         s.writeFile("TARGET.BA", "old target\r\n");
         s.makeDirectory("TARGET.RPT");
       },
       {"SOURCE.BA", "TARGET.BA"},
       text::banner() + text::fatalEnd(60, 70, "TARGET.RPT: Is a directory"),
       2,
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Prepared prepared;
    row.prepare(prepared.sandbox);
    runAndCheck(prepared.sandbox, row.arguments, {row.console, row.status, row.files});
  }
}

TEST(FileConditions, ImmutableReportEndsTheRunWithTheFatalError) {
  const Prepared prepared;
  const Sandbox& sandbox = prepared.sandbox;
  sandbox.writeFile("TARGET.RPT", "an older report\r\n");
  if (!setImmutable(sandbox.path("TARGET.RPT"), true)) {
    GTEST_SKIP() << "the file system does not take the immutable flag here";
  }
  runAndCheck(sandbox, {"SOURCE.BA", "TARGET.BA"},
              {text::banner() + text::fatalEnd(60, 70, "TARGET.RPT: Operation not permitted"),
               2,
               {}});
  setImmutable(sandbox.path("TARGET.RPT"), false);
}

// Three distinct files: a target or report that is the source under another name, or a
// report that is the target, is refused before anything is created or emptied.
TEST(FileConditions, LinksThatMakeTwoOfTheThreeFilesOne) {
  struct Row {
    const char* name;
    std::function<void(const Sandbox&)> prepare;
    std::vector<std::string> arguments;
    std::string message;
  };
  const Row rows[] = {
      {"target is a hard link to the source",
       [](const Sandbox& s) { fs::create_hard_link(s.path("SOURCE.BA"), s.path("TARGET.BA")); },
       {"SOURCE.BA", "TARGET.BA"},
       "Target is the source file: TARGET.BA"},
      {"target is a symbolic link to the source",
       [](const Sandbox& s) { fs::create_symlink("SOURCE.BA", s.path("TARGET.BA")); },
       {"SOURCE.BA", "TARGET.BA"},
       "Target is the source file: TARGET.BA"},
      {"target is the source by another path",
       [](const Sandbox&) {},
       {"SOURCE.BA", "./SOURCE.BA"},
       "Target is the source file: ./SOURCE.BA"},
      {"report is a hard link to the source",
       [](const Sandbox& s) { fs::create_hard_link(s.path("SOURCE.BA"), s.path("TARGET.RPT")); },
       {"SOURCE.BA", "TARGET.BA"},
       "Report would overwrite the source file: TARGET.RPT"},
      {"report is a symbolic link to the existing target",
       [](const Sandbox& s) {
         s.writeFile("TARGET.BA", "old target\r\n");
         fs::create_symlink("TARGET.BA", s.path("TARGET.RPT"));
       },
       {"SOURCE.BA", "TARGET.BA"},
       "Report and target are the same file: TARGET.RPT"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Prepared prepared;
    row.prepare(prepared.sandbox);
    runAndCheck(prepared.sandbox, row.arguments,
                {text::banner() + row.message + "\n" + text::abortEnd(), 1, {}});
  }

  // The same with the target named by its absolute path.
  const Prepared prepared;
  const std::string absolute = prepared.sandbox.path("SOURCE.BA").string();
  runAndCheck(
      prepared.sandbox, {"SOURCE.BA", absolute},
      {text::banner() + "Target is the source file: " + absolute + "\n" + text::abortEnd(), 1, {}});
}

// A target or a report on a full device. Output is buffered, but the buffers are written out
// before the summary (the target) and before "=done=" (the report), so the failure shows as it
// would without them: fault 75 under the last line's checkpoint, the fatal-error message, no
// "=done=", exit status 2; a failing target leaves the report without its summary.
TEST(FileConditions, OutputOnAFullDeviceEndsTheRunWithTheFatalError) {
  const std::string header = text::reportHeader("SOURCE.BA", "TARGET.BA");
  const std::string fullTarget = "10 LOCATE0,0:PRINT\"A\"\r\n20 END\r\n";
  struct Row {
    const char* full;  // the file that is a link to /dev/full
    const char* other;
    std::string otherAfter;
  };
  const Row rows[] = {
      {"TARGET.BA", "TARGET.RPT", header},
      {"TARGET.RPT", "TARGET.BA", fullTarget},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.full) + " on /dev/full");
    const Prepared prepared;
    const Sandbox& sandbox = prepared.sandbox;
    fs::create_symlink("/dev/full", sandbox.path(row.full));
    const std::string console =
        runningBanner() + text::fatalEnd(85, 75, std::string(row.full) + ": No space left on device");
    runAndCheck(sandbox, {"SOURCE.BA", "TARGET.BA"}, {console, 2, {{row.other, row.otherAfter}}});
    EXPECT_EQ(fs::read_symlink(sandbox.path(row.full)), "/dev/full");
  }
}

// A source whose every read fails (Linux gives EIO for the unmapped first page of a process's
// memory): the fatal error under the header's checkpoint, the report holding its title and
// Date/Time.
TEST(FileConditions, SourceThatCannotBeReadEndsTheRunWithTheFatalError) {
  const Prepared prepared;
  const Sandbox& sandbox = prepared.sandbox;
  fs::create_symlink("/proc/self/mem", sandbox.path("MEM.BA"));
  std::string header = text::reportHeader("MEM.BA", "TARGET.BA");
  header.resize(header.size() - 2);  // no empty line after Date/Time yet
  runAndCheck(sandbox, {"MEM.BA", "TARGET.BA"},
              {text::banner() + text::runStart("MEM.BA", "TARGET.BA", "TARGET.RPT") +
                   text::fatalEnd(70, 75, "MEM.BA: Input/output error"),
               2,
               {{"TARGET.BA", ""}, {"TARGET.RPT", header}}});
}

// NEC100.DAT is there at the start-up check and gone at the first lookup: no message, the
// statement being translated gets "could not be found", every later one "no translation table".
// The source is a FIFO, so the test knows when the start-up check is over: the program opens
// the source only after it.
TEST(FileConditions, TableGoneBetweenTheStartUpCheckAndTheFirstLookup) {
  const Sandbox sandbox;
  sandbox.writeTable(kTable);
  ASSERT_EQ(::mkfifo(sandbox.path("SOURCE.BA").c_str(), 0600), 0);
  const auto program = sandbox.start({"SOURCE.BA", "TARGET.BA"});

  int writer = -1;
  for (int tries = 0; writer < 0 && tries < 1000; ++tries) {
    writer = ::open(sandbox.path("SOURCE.BA").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GE(writer, 0) << "the program never opened its source";
  fs::remove(sandbox.tablePath());
  const std::string source = "10 POKE 61000,7\r\n20 A=PEEK(57000)\r\n";
  ASSERT_EQ(::write(writer, source.data(), source.size()), static_cast<ssize_t>(source.size()));
  ::close(writer);

  const ProgramRun run = program->finish();
  expectSameBytes("the console", runningBanner() + text::done(), run.console);
  EXPECT_EQ(run.status, 0);
  expectSameBytes("the target", source, sandbox.readFile("TARGET.BA"));
  expectSameBytes(
      "the report",
      sandbox.expand(text::reportHeader("SOURCE.BA", "TARGET.BA")) +
          text::crlfLines({"*** Lines to investigate:", "",
                           " Line 10 --  POKE 61000,7 -- Translated address could not be found.",
                           " Line 20 --  A=PEEK(57000) -- Can't translate, no translation "
                           "table exists!"}) +
          text::plainReportEnd(),
      testing::maskDateTime(sandbox.readFile("TARGET.RPT")));
  EXPECT_FALSE(fs::exists(sandbox.tablePath()));
}

}  // namespace
}  // namespace rivlet::e2e
