/*
 * Converts one line through the harness and checks its text, counts, console and report together.
 */
#include <gtest/gtest.h>

#include "support/line_harness.h"

namespace rivlet::testing {
namespace {

TEST(LineHarness, ConvertsTheWorkedExampleLine) {
  LineHarness harness("61000,62500,x\r\n");
  // Position 125 is 3 * 40 + 5, hence column 5, row 3.
  EXPECT_EQ(harness.convert("10 PRINT@125,A$:POKE 61000,7"), "10 LOCATE5,3:PRINTA$:POKE 62500,7");
  EXPECT_EQ(harness.count(kPrintAt), 1);
  EXPECT_EQ(harness.count(kPoke), 1);
  EXPECT_EQ(harness.console(), "\r10");
  EXPECT_EQ(harness.report(), "");
}

}  // namespace
}  // namespace rivlet::testing
