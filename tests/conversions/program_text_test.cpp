/*
 * Builds one statement through each append call and keeps three plain strings as a model of its
 * text, code view and kinds. The helper flattens a statement into one string, so a single
 * comparison covers all three columns. Swap and clear are then checked on the grown statement.
 */
#include "conversions/program_text.h"

#include <gtest/gtest.h>

#include <string>

namespace rivlet {
namespace {

std::string dump(const ProgramText& statement) {
  const ProgramView view = statement.view();
  std::string code(view.code());
  for (char& c : code) {
    if (c == kNotCode) c = '_';
  }
  return std::string(view.text()) + "|" + code + "|" + std::string(view.kinds());
}

// Text, code view and kinds grow together through every kind of append, past the first
// storage and its doublings, and a view of the statement itself may be appended to it.
TEST(ProgramText, GrowsItsThreeColumnsTogether) {
  // The explicit length 5 is needed: built from the bare literal, the view would end at the first
  // zero byte, after "A".
  const ProgramView line("A\"B\"C", std::string_view("A\0\0\0C", 5), "cssss");
  ProgramText statement;
  std::string expected[3];
  auto expect = [&](std::string_view text, std::string_view code, std::string_view kinds) {
    expected[0] += text;
    expected[1] += code;
    expected[2] += kinds;
  };
  for (int round = 0; round < 200; ++round) {
    statement.append(line);
    expect("A\"B\"C", "A___C", "cssss");
    statement.appendGenerated("LOCATE");
    expect("LOCATE", "LOCATE", "gggggg");
    statement.appendReplacedNumber(round);
    const std::string number = std::to_string(round);
    expect(number, number, std::string(number.size(), 'r'));
    statement.appendGeneratedBy([](Text& text) { text += ",1"; });
    expect(",1", ",1", "gg");
    // Rounds 0, 50, 100 and 150 append the statement's own first 7 characters, A"B"CLO, so the
    // source lies in the storage being grown.
    if (round % 50 == 0) {
      statement.append(statement.view().substr(0, 7));
      expect(expected[0].substr(0, 7), expected[1].substr(0, 7), expected[2].substr(0, 7));
    }
  }
  // Empty appends must leave all three columns as they were; the model gets nothing for them.
  statement.append(ProgramView());
  statement.appendGenerated("");
  ASSERT_EQ(dump(statement), expected[0] + "|" + expected[1] + "|" + expected[2]);

  ProgramText other;
  other.appendGenerated("X");
  other.swap(statement);
  EXPECT_EQ(dump(statement), "X|X|g");
  statement.clear();
  EXPECT_TRUE(statement.empty());
  EXPECT_EQ(dump(statement), "||");
  // The long contents moved here by the swap must outlast clearing the other statement.
  EXPECT_EQ(other.size(), expected[0].size());
}

}  // namespace
}  // namespace rivlet
