// A real listing converted with the default table: its ROM calls become EXEC of the NEC routines.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/e2e_support.h"
#include "support/test_support.h"

namespace rivlet::e2e {
namespace {

namespace fs = std::filesystem;

TEST(DefaultTable, ConvertsTheVideoCallsOfARealGame) {
  const fs::path listing = fs::path(RIVLET_CORPUS_DIR) / "LivingM100SIG__Living_M100SIG__ADV.100";
  if (!fs::exists(listing)) GTEST_SKIP() << "the corpus listing is absent: " << listing;
  const Sandbox sandbox;
  sandbox.writeFile("ADV.100", testing::readFileBytes(listing));
  sandbox.writeTable(testing::readFileBytes(fs::path(RIVLET_SOURCE_DIR) / "data/NEC100.DAT"));
  const ProgramRun run = sandbox.run({"ADV.100", "ADV.NEC"});
  ASSERT_EQ(run.status, 0) << run.console;

  const std::string target = sandbox.readFile("ADV.NEC");
  // Stop auto-scroll, unprotect line 8 and inverse characters; then resume scrolling and
  // cancel inverse characters.
  EXPECT_NE(target.find("\r\n400 EXEC17006:EXEC17001:EXEC17058:IFRT$=\"\"THEN440\r\n"),
            std::string::npos);
  EXPECT_NE(target.find("\r\n440 EXEC17011:EXEC17063:RETURN\r\n"), std::string::npos);
  EXPECT_EQ(target.find("CALL"), std::string::npos) << "a CALL was left unconverted";

  const std::string report = sandbox.readFile("ADV.RPT");
  EXPECT_NE(report.find("\r\n*** Number of successful CALL conversions   : 8 \r\n"),
            std::string::npos)
      << report;
}

}  // namespace
}  // namespace rivlet::e2e
