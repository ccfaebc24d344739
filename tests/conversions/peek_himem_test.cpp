#include "conversions/himem.h"
#include "conversions/peek.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "support/line_harness.h"
#include "support/test_support.h"

namespace rivlet::testing {
namespace {

constexpr std::string_view kHimemText = "(PEEK(62340)+PEEK(62341)*256)";

std::string withHimem(std::string_view before, std::string_view after = "") {
  return std::string(before) + std::string(kHimemText) + std::string(after);
}

std::string himemPeek(int himem, int peek) { return countsText({{kHimem, himem}, {kPeek, peek}}); }

TEST(ConvertPeekAndHimem, WorkedExamples) {
  expectConversions(
      "57000,59000\r\n",
      {
          {"10 CLEAR 256,HIMEM", withHimem("10 CLEAR 256,"), {}, himemPeek(1, 0)},
          {"20 A=HIMEM-himem", withHimem(withHimem("20 A=") + "-"), {}, himemPeek(2, 0)},
          {"30 A=PEEK(57000)", "30 A=PEEK(59000)", {}, himemPeek(0, 1)},
          {"40 A=PEEK(57000)+PEEK(57001)", "40 A=PEEK(59000)+PEEK(57001)", {}, himemPeek(0, 1)},
          {"50 A=PEEK(X):B=1",
           "50 A=PEEK(X):B=1",
           {" Line 50 --  A=PEEK(X): -- Address is not a number, can't translate."},
           himemPeek(0, 0)},
          {"60 IF PEEK(57000)=1 THEN 100", "60 IF PEEK(59000)=1 THEN 100", {}, himemPeek(0, 1)},
          {"70 A=PEEK(57000)+HIMEM", withHimem("70 A=PEEK(59000)+"), {}, himemPeek(1, 1)},
      });
}

TEST(ConvertPeekAndHimem, WithoutATableReportsEveryPeekAndStillReplacesHimem) {
  expectConversions(
      std::nullopt,
      {
          {"30 A=PEEK(57000)",
           "30 A=PEEK(57000)",
           {" Line 30 --  A=PEEK(57000) -- Can't translate, no translation table exists!"},
           himemPeek(0, 0)},
          {"10 CLEAR 256,HIMEM", withHimem("10 CLEAR 256,"), {}, himemPeek(1, 0)},
          {"70 A=PEEK(57000)+HIMEM",
           withHimem("70 A=PEEK(57000)+"),
           {" Line 70 --  A=PEEK(57000)+HIMEM -- Can't translate, no translation table exists!"},
           himemPeek(1, 0)},
          {"80 A=PEEK(1):B=PEEK(2)",
           "80 A=PEEK(1):B=PEEK(2)",
           {" Line 80 --  A=PEEK(1): -- Can't translate, no translation table exists!",
            " Line 80 --  B=PEEK(2) -- Can't translate, no translation table exists!"},
           himemPeek(0, 0)},
      });
}

TEST(ConvertPeekAndHimem, ReplacesHimemWhereverItStandsInCode) {
  expectConversions(
      std::nullopt,
      {
          {"10 PRINT \"HIMEM\"", "10 PRINT \"HIMEM\"", {}, himemPeek(0, 0)},
          {"10 A=HIMEM 'HIMEM", withHimem("10 A=", " 'HIMEM"), {}, himemPeek(1, 0)},
          {"10 PRINT \"HIMEM\";HIMEM", withHimem("10 PRINT \"HIMEM\";"), {}, himemPeek(1, 0)},
          {"10 A=HiMeM", withHimem("10 A="), {}, himemPeek(1, 0)},
          {"10 XHIMEMX=1", withHimem("10 X", "X=1"), {}, himemPeek(1, 0)},
          {"10 HHIMEM", withHimem("10 H"), {}, himemPeek(1, 0)},
          {"10 HIMEHIMEM", withHimem("10 HIME"), {}, himemPeek(1, 0)},
          {"10 HIMEM", withHimem("10 "), {}, himemPeek(1, 0)},
          {"10 HIME M", "10 HIME M", {}, himemPeek(0, 0)},
      });
}

TEST(ConvertPeekAndHimem, CountsEveryHimemOfAPiece) {
  const std::string h(kHimemText);
  expectConversions(std::nullopt,
                    {
                        {"10 A=HIMEM+HIMEM+himem+HIMEM",
                         "10 A=" + h + "+" + h + "+" + h + "+" + h,
                         {},
                         himemPeek(4, 0)},
                        {"10 HIMEMHIMEM", "10 " + h + h, {}, himemPeek(2, 0)},
                        {"10 A=HIMEM:B=HIMEM", "10 A=" + h + ":B=" + h, {}, himemPeek(2, 0)},
                    });
}

TEST(ConvertPeekAndHimem, APieceCountsOnceHoweverManyOfItsNumbersChange) {
  expectConversions(
      "57000,59000\r\n57001,59001\r\n",
      {
          {"10 A=PEEK(57000)+PEEK(57001)*PEEK(57000)",
           "10 A=PEEK(59000)+PEEK(59001)*PEEK(59000)",
           {},
           himemPeek(0, 1)},
          {"10 A=PEEK(57000):B=PEEK(57001)", "10 A=PEEK(59000):B=PEEK(59001)", {}, himemPeek(0, 2)},
      });
}

TEST(ConvertPeekAndHimem, AKnownNumberAnywhereInThePieceCountsAsTranslated) {
  expectConversions("1,5\r\n",
                    {
                        {"10 A=PEEK(X)+1", "10 A=PEEK(X)+5", {}, himemPeek(0, 1)},
                        {"10 A=PEEK(A+2)",
                         "10 A=PEEK(A+2)",
                         {" Line 10 --  A=PEEK(A+2) -- Translated address could not be found."},
                         himemPeek(0, 0)},
                        // In a remark: no PEEK at all.
                        {"10 REM PEEK", "10 REM PEEK", {}, himemPeek(0, 0)},
                        {"10 A=PEEK(X) '1",
                         "10 A=PEEK(X) '1",
                         {" Line 10 --  A=PEEK(X) '1 -- Address is not a number, can't translate."},
                         himemPeek(0, 0)},
                    });
}

TEST(ConvertPeekAndHimem, ZerosNeedARealPairForZero) {
  expectConversions("0,0\r\n", {{"10 A=PEEK(&HFF00)", "10 A=PEEK(&HFF0)", {}, himemPeek(0, 1)}});
  expectConversions("; cells\r\n57000,59000\r\n",
                    {{"10 A=PEEK(&HFF00)",
                      "10 A=PEEK(&HFF00)",
                      {" Line 10 --  A=PEEK(&HFF00) -- Translated address could not be found."},
                      himemPeek(0, 0)}});
}

TEST(ConvertPeekAndHimem, ATableGoneAtTheFirstLookupCountsAsMissingFromThenOn) {
  LineHarness harness("57000,59000\r\n");
  harness.files.find("NEC100.DAT")->openReadFault = 53;
  EXPECT_EQ(harness.convert("10 A=PEEK(57000)"), "10 A=PEEK(57000)");
  EXPECT_TRUE(harness.run.analysis.table.missing());
  EXPECT_EQ(harness.convert("20 B=PEEK(57000)"), "20 B=PEEK(57000)");
  EXPECT_EQ(harness.count(kPeek), 0);
  EXPECT_EQ(
      harness.report(),
      investigationSection({" Line 10 --  A=PEEK(57000) -- Translated address could not be found.",
                            " Line 20 --  B=PEEK(57000) -- Can't translate, no translation table "
                            "exists!"}));
}

}  // namespace
}  // namespace rivlet::testing
