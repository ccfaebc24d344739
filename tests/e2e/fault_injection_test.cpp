// Faults a user can provoke, end to end: what the console shows, the exit status, and what the
// target and the report hold afterwards (nothing written before the fault is lost).

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>

#include "e2e/e2e_support.h"
#include "support/test_support.h"

namespace rivlet::e2e {
namespace {

namespace fs = std::filesystem;

// The console up to the (empty) progress row of a run without NEC100.DAT.
std::string runStartLines(const Sandbox& sandbox) {
  std::string lines = text::banner();
  lines += sandbox.expand(text::tableWarnings());
  lines += text::runStart("SOURCE.BA", "TARGET.BA", "TARGET.RPT");
  return lines;
}

// A listing big enough that its output cannot wait in a buffer until the file is closed.
std::string bigListing(int lines, std::string_view statement) {
  std::string listing;
  for (int i = 1; i <= lines; ++i) {
    listing += std::to_string(i % 60000 + 1);
    listing += ' ';
    listing += statement;
    listing += "\r\n";
  }
  return listing;
}

TEST(FaultInjection, FullDiskAtAWriteOfTheTarget) {
  const Sandbox sandbox;
  const std::string listing = bigListing(40000, "PRINT \"A LINE THAT FILLS THE DISK SOON\"");
  sandbox.writeFile("SOURCE.BA", listing);
  fs::create_symlink("/dev/full", sandbox.path("TARGET.BA"));
  const ProgramRun run = sandbox.run({"SOURCE.BA", "TARGET.BA"});
  EXPECT_EQ(run.status, 2);
  ASSERT_TRUE(run.console.starts_with(runStartLines(sandbox)));
  // The failure comes while lines are converted: no "=done=", and the fatal-error message.
  EXPECT_EQ(run.console.find("=done="), std::string::npos);
  EXPECT_TRUE(run.console.ends_with(text::fatalEnd(85, 75, "TARGET.BA: No space left on device")))
      << run.console.substr(run.console.size() - std::min<std::size_t>(400, run.console.size()));
  // The report keeps what was written: its header, and no summary.
  expectSameBytes("the report", text::reportHeader("SOURCE.BA", "TARGET.BA", "none"),
                  rivlet::testing::maskDateTime(sandbox.readFile("TARGET.RPT")));
}

// A full disk under a regular file, as a user meets it: the write that fails ends the run with
// the fatal error, and the target keeps every byte that fitted, in order.
TEST(FaultInjection, TargetThatCannotGrowPastASize) {
  const Sandbox sandbox;
  const std::string statement = "PRINT \"A LINE THAT FILLS THE DISK SOON\"";
  const std::string listing = bigListing(60000, statement);
  sandbox.writeFile("SOURCE.BA", listing);
  constexpr rlim_t kLimit = 1 << 20;
  ASSERT_GT(listing.size(), 2 * kLimit);
  // The program inherits both: writes past the limit fail instead of stopping it.
  const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit previousLimit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
  rlimit limit = previousLimit;
  limit.rlim_cur = kLimit;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  const ProgramRun run = sandbox.run({"SOURCE.BA", "TARGET.BA"});
  ::setrlimit(RLIMIT_FSIZE, &previousLimit);
  std::signal(SIGXFSZ, previousSignal);

  EXPECT_EQ(run.status, 2);
  ASSERT_TRUE(run.console.starts_with(runStartLines(sandbox)));
  EXPECT_EQ(run.console.find("=done="), std::string::npos);
  EXPECT_TRUE(run.console.ends_with(text::fatalEnd(85, 75, "TARGET.BA: File too large")))
      << run.console.substr(run.console.size() - std::min<std::size_t>(400, run.console.size()));
  // Nothing converts, so the target is the listing as far as the limit let it grow.
  const std::string target = sandbox.readFile("TARGET.BA");
  EXPECT_EQ(target.size(), kLimit);
  EXPECT_TRUE(listing.starts_with(target)) << "the target is not the listing's first bytes";
  expectSameBytes("the report", text::reportHeader("SOURCE.BA", "TARGET.BA", "none"),
                  rivlet::testing::maskDateTime(sandbox.readFile("TARGET.RPT")));
}

TEST(FaultInjection, FullDiskAtAWriteOfTheReport) {
  const Sandbox sandbox;
  // Every line gives an occurrence entry, so the report outgrows any buffer long before the end.
  const std::string listing = bigListing(40000, "MID$(B$,2,1)=A$:X=VARPTR(Y):OPEN \"COM:\"");
  sandbox.writeFile("SOURCE.BA", listing);
  fs::create_symlink("/dev/full", sandbox.path("TARGET.RPT"));
  const ProgramRun run = sandbox.run({"SOURCE.BA", "TARGET.BA"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.console.find("=done="), std::string::npos);
  EXPECT_TRUE(run.console.ends_with(text::fatalEnd(85, 75, "TARGET.RPT: No space left on device")));
  // The target holds whole lines, exactly the first ones of the listing (nothing to convert).
  const std::string target = sandbox.readFile("TARGET.BA");
  ASSERT_FALSE(target.empty());
  EXPECT_TRUE(target.ends_with("\r\n"));
  EXPECT_TRUE(listing.starts_with(target)) << "the target is not the listing's first lines";
  EXPECT_LT(target.size(), listing.size());
}

struct GoldenFault {
  const char* about;
  std::string table;  // empty: no NEC100.DAT
  std::string source;
  int checkpoint;
  int code;
  std::string targetAfter;
  std::string reportAfter;  // after the header
};

TEST(FaultInjection, OverlongBasedNumbers) {
  const GoldenFault rows[] = {
      {"a PRINT@ position of seventeen hexadecimal digits", "61000,62500,x\r\n",
       "10 CLS\r\n20 PRINT@&H11111111111111111,X\r\n30 END\r\n", 85, 6, "10 CLS\r\n", ""},
      {"an octal constant of 22 digits led by 2 in a CHR$ argument", "",
       "10 A=1\r\n20 PRINT CHR$(&O2000000000000000000000)\r\n", 85, 6, "10 A=1\r\n", ""},
      {"a table field of seventeen hexadecimal digits, at the first lookup",
       "; table\r\n100,&H11111111111111111,x\r\n", "10 CLS\r\n20 POKE 100,1\r\n30 END\r\n", 200, 6,
       "10 CLS\r\n", ""},
  };
  for (const GoldenFault& row : rows) {
    SCOPED_TRACE(row.about);
    const Sandbox sandbox;
    sandbox.writeFile("SOURCE.BA", row.source);
    Expectation expected;
    expected.status = 2;
    expected.console = text::banner();
    if (row.table.empty()) expected.console += text::tableWarnings();
    expected.console += text::runStart("SOURCE.BA", "TARGET.BA", "TARGET.RPT");
    expected.console += text::fatalEnd(row.checkpoint, row.code);
    if (!row.table.empty()) sandbox.writeTable(row.table);
    expected.files = {
        {"TARGET.BA", row.targetAfter},
        {"TARGET.RPT",
         text::reportHeader("SOURCE.BA", "TARGET.BA",
                            row.table.empty() ? "none" : "{program}/NEC100.DAT") +
             row.reportAfter}};
    runAndCheck(sandbox, {"SOURCE.BA", "TARGET.BA"}, expected);
  }
}

}  // namespace
}  // namespace rivlet::e2e
