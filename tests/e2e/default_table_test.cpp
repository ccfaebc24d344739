// Real listings and the demo converted with the default table: ROM calls become EXEC of the NEC
// routines, and both bytes of a 2-byte cell are read at their NEC places.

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

std::string defaultTable() {
  return testing::readFileBytes(fs::path(RIVLET_SOURCE_DIR) / "data/NEC100.DAT");
}

TEST(DefaultTable, ConvertsTheVideoCallsOfARealGame) {
  const fs::path listing = fs::path(RIVLET_CORPUS_DIR) / "LivingM100SIG__Living_M100SIG__ADV.100";
  if (!fs::exists(listing)) GTEST_SKIP() << "the corpus listing is absent: " << listing;
  const Sandbox sandbox;
  sandbox.writeFile("ADV.100", testing::readFileBytes(listing));
  sandbox.writeTable(defaultTable());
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

// With the lower byte of a cell alone in the table, «PEEK(64192)+PEEK(64193)*256» would read
// the NEC's low byte and the Model 100's high byte.
TEST(DefaultTable, TranslatesBothBytesOfTheCellsARealUtilityReads) {
  const fs::path listing = fs::path(RIVLET_CORPUS_DIR) / "LivingM100SIG__Living_M100SIG__RFU.100";
  if (!fs::exists(listing)) GTEST_SKIP() << "the corpus listing is absent: " << listing;
  const Sandbox sandbox;
  sandbox.writeFile("RFU.100", testing::readFileBytes(listing));
  sandbox.writeTable(defaultTable());
  const ProgramRun run = sandbox.run({"RFU.100", "RFU.NEC"});
  ASSERT_EQ(run.status, 0) << run.console;

  const std::string target = sandbox.readFile("RFU.NEC");
  // VARTAB and BOTTOM; the string buffer pointer.
  EXPECT_NE(target.find("\r\n1100 NEXTLV:RM!=PEEK(64229)+PEEK(64230)*256:"
                        "X!=PEEK(63920)+PEEK(63921)*256:TL!=RM!-X!\r\n"),
            std::string::npos);
  EXPECT_NE(target.find("\r\n1120 PRINT\"Next free address: \";RM!:"
                        "X!=PEEK(62553)+PEEK(62554)*256\r\n"),
            std::string::npos);
}

TEST(DefaultTable, ConvertsTheDemo) {
  const Sandbox sandbox;
  sandbox.writeFile("DEMO.BA",
                    testing::readFileBytes(fs::path(RIVLET_SOURCE_DIR) / "examples/DEMO.BA"));
  sandbox.writeTable(defaultTable());
  const ProgramRun run = sandbox.run({"DEMO.BA", "DEMO.NEC"});
  ASSERT_EQ(run.status, 0) << run.console;
  EXPECT_TRUE(run.console.ends_with("\n=done=\n")) << run.console;

  EXPECT_EQ(testing::firstDifference(
                "10 REM RIVLET DEMO - A SMALL SCREEN SHOW FOR THE MODEL 100\r\n"
                "20 CLEAR 256,(PEEK(62340)+PEEK(62341)*256):DIM S(4,1)\r\n"
                "30 FOR I=0 TO 4:READ S(I,0),S(I,1):NEXT I\r\n"
                "40 DATA 45,42,52,43,61,42,208,43,230,42\r\n"
                "50 CU=PEEK(63039):CLS:EXEC17006 \r\n"
                "60 LOCATE0,0:PRINT\"RIVLET DEMO\"\r\n"
                "70 EXEC17058:LOCATE26,0:PRINT\" INVERSE \":EXEC17063 \r\n"
                "80 FOR I=0 TO 4:LOCATES(I,0)MOD40,S(I,0)\\40:PRINTCHR$(S(I,1)):NEXT I\r\n"
                "90 W=PEEK(62440):H=PEEK(62439)\r\n"
                "100 LOCATE2,2:PRINT\"SCREEN\";W;\"BY\";H\r\n"
                "110 T$=TIME$:LOCATE2,3:PRINT\"TIME \";MID$(T$,1,5)\r\n"
                "120 LINE (0,36)-(239,36),1\r\n"
                "130 R=6:FOR C=0 TO 38 STEP 2:LOCATE(R*40+C)MOD40,(R*40+C)\\40:PRINTCHR$(239);"
                ":NEXT C\r\n"
                "140 R=8:C=1:POKE63912,(R*256+C)-(256*((R*256+C)\\256)):POKE63913,(R*256+C)\\256:"
                "POKE63911,0:EXEC17077:PRINT \"PRESS A KEY (S SENDS HELLO)\";\r\n"
                "150 IF PEEK(65128)=0 THEN 150 ELSE K$=INKEY$\r\n"
                "160 IF K$=\"S\" THEN OPEN \"COM:88N1E\" FOR OUTPUT AS 1:PRINT #1,\"HELLO\":CLOSE 1\r\n"
                "170 POKE 62452,0:EXEC17011:IF CU THEN EXEC17016 \r\n"
                "180 CLS:END\r\n",
                sandbox.readFile("DEMO.NEC")),
            "");

  // The one address the table does not hold stays as it is, with its failure entry.
  const std::string report = testing::maskDateTime(sandbox.readFile("DEMO.RPT"));
  for (const std::string_view line :
       {" Line 50 --  CU=PEEK(63039): -- Translated address could not be found.\r\n",
        "*** Number of successful CALL conversions   : 6 \r\n",
        "*** Number of successful POKE conversions   : 1 \r\n",
        "*** Number of successful PEEK conversions   : 3 \r\n"})
    EXPECT_NE(report.find(line), std::string::npos) << line << report;
}

}  // namespace
}  // namespace rivlet::e2e
