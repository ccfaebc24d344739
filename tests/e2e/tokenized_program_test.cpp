// Programs as the machine stores them (.BA), from the shared folder of tokenized programs: each
// converts, and those whose text twin is their LIST form convert as that twin does.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/test_support.h"

namespace rivlet::e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNote = "Read as a tokenized Model 100 program.\r\n";

struct Conversion {
  ProgramRun run;
  std::string target;
  std::string report;
};

Conversion convert(const fs::path& source) {
  const Sandbox sandbox;
  sandbox.writeFile("SOURCE.BA", testing::readFileBytes(source));
  sandbox.writeTable(testing::readFileBytes(fs::path(RIVLET_SOURCE_DIR) / "data/NEC100.DAT"));
  Conversion c;
  c.run = sandbox.run({"SOURCE.BA", "TARGET.BA"});
  c.target = sandbox.readFile("TARGET.BA");
  c.report = testing::maskDateTime(sandbox.readFile("TARGET.RPT"));
  return c;
}

// The report's lines after the title, Date/Time and the table, and after the tokenized note
// if any.
std::string reportBody(const std::string& report, bool tokenized) {
  std::size_t at = report.find("\r\n", report.find("\r\n", report.find("\r\n") + 2) + 2) + 2;
  if (tokenized) {
    EXPECT_EQ(report.substr(at, kNote.size()), kNote);
    at += kNote.size();
  }
  return report.substr(at);
}

fs::path tokenizedDir() { return RIVLET_TOKENIZED_DIR; }

TEST(TokenizedPrograms, EveryStoredProgramConverts) {
  if (!fs::is_directory(tokenizedDir())) GTEST_SKIP() << "no folder " << tokenizedDir();
  int programs = 0;
  for (const auto& entry : fs::directory_iterator(tokenizedDir())) {
    if (entry.path().extension() != ".BA") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const Conversion c = convert(entry.path());
    EXPECT_EQ(c.run.status, 0) << c.run.console.substr(0, 2000);
    EXPECT_TRUE(c.run.console.ends_with("\n=done=\n")) << c.run.console;
    // One of them is a text listing under a .BA name.
    const bool text = entry.path().filename() == "M100LE+comments-d.BA";
    EXPECT_EQ(c.report.find(kNote) != std::string::npos, !text);
    ++programs;
  }
  EXPECT_GT(programs, 0);
}

TEST(TokenizedPrograms, ConvertAsTheirListedTextDoes) {
  if (!fs::is_directory(tokenizedDir())) GTEST_SKIP() << "no folder " << tokenizedDir();
  for (const std::string name : {"GALAXY", "LEGACY", "M100LE+comments", "NOQUOT", "TREK"}) {
    SCOPED_TRACE(name);
    const Conversion stored = convert(tokenizedDir() / (name + ".BA"));
    const Conversion listed = convert(tokenizedDir() / (name + ".DO"));
    EXPECT_EQ(stored.run.status, 0);
    EXPECT_EQ(listed.run.status, 0);
    EXPECT_EQ(stored.target, listed.target);
    EXPECT_EQ(reportBody(stored.report, true), reportBody(listed.report, false));
  }
}

}  // namespace
}  // namespace rivlet::e2e
