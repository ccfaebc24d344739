#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "analysis/keyword_scan.h"
#include "analysis/line_intake.h"
#include "line_harness.h"
#include "primitives/text_files.h"
#include "test_support.h"

namespace rivlet::testing {
namespace {

// A run hands `analyseLine` lines followed by bytes that it may read. Whatever those bytes
// hold (the rest of a keyword cut off by the line end, a cut, a colon, digits that would show
// with the line number), the converted line, the report and the console must be those of the
// same line analysed without them.
struct Followed {
  std::string line;
  std::string after;  // repeated up to the readable length
};

std::vector<Followed> followedLines() {
  std::vector<Followed> rows;
  auto lead = [](std::size_t n, char fill) { return "10 " + std::string(n, fill); };
  // Keywords, cuts and investigated words cut off by the line end, the rest of them after it.
  std::vector<std::string_view> words(kKeywordTexts.begin(), kKeywordTexts.end());
  words.insert(words.end(), {"THEN", "ELSE", "print@", "call"});
  for (const std::string_view word : words) {
    for (std::size_t cut = 1; cut < word.size(); ++cut) {
      for (std::size_t n = 0; n <= 70; ++n) {
        const std::string tail = std::string(word.substr(cut)) + "5,1:";
        rows.push_back({lead(n, 'x') + "POKE 61000,1 " + std::string(word.substr(0, cut)), tail});
        rows.push_back({lead(n, ':') + std::string(word.substr(0, cut)), tail});
      }
    }
  }
  // Whole statements ending where sixteen-, thirty-two- and sixty-four-byte stretches end.
  const std::string_view statements[] = {
      "PRINT@5,1",    "print @ 45,X",
      "POKE 61000,1", "A=PEEK(61000)",
      "HIMEM",        "CALL 61000,1,300",
      "KEY OFF",      "IF A THEN POKE 61000,2 ELSE CALL 61000",
      "B:C",          "MDM:",
  };
  for (const std::string_view statement : statements) {
    for (std::size_t n = 0; n <= 70; ++n) {
      for (const std::string_view after : {"THEN", ":", "ELSE:POKE 61000,1", "@1,2"}) {
        rows.push_back({lead(n, 'x') + std::string(statement), std::string(after)});
      }
    }
  }
  // Line numbers alone, short lines and the empty line, with digits after them.
  for (const std::string_view line : {"", "1 ", "12345 ", "10 X", "7 X", "99 PRINT"}) {
    rows.push_back({std::string(line), "98765432 POKE@"});
  }
  return rows;
}

TEST(LineIntake, BytesReadableAfterTheLineChangeNothing) {
  const std::string table = "61000,62500\r\n";
  LineHarness plain(table);
  LineHarness readingOn(table);
  for (const Followed& row : followedLines()) {
    std::string followed = row.line;
    while (followed.size() < row.line.size() + TextFiles::kReadableAfterLine) {
      followed += row.after;
    }
    const std::string_view view = std::string_view(followed).substr(0, row.line.size());
    const std::string expected = plain.analyse(row.line);
    const std::string converted(
        analyseLine(readingOn.run.lineContext, view, TextFiles::kReadableAfterLine));
    ASSERT_EQ(converted, expected)
        << "«" << visible(row.line) << "» followed by «" << visible(row.after) << "»";
  }
  EXPECT_TRUE(readingOn.console() == plain.console());
  EXPECT_TRUE(readingOn.report() == plain.report());
}

}  // namespace
}  // namespace rivlet::testing
