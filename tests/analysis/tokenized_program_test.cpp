/*
 * Checks that listTokenizedProgram turns the bytes of a tokenized BASIC program into numbered text
 * lines, and gives nothing for bytes that do not form such a program. Helpers build the stored
 * form from line numbers and texts, so a row states only what matters to it. Bad input is mostly
 * made by cutting, extending or joining good programs. One test stands apart: it holds the keyword
 * table of the rules against a CSV file, and is skipped when that file cannot be opened.
 */
#include "analysis/tokenized_program.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/tokens.h"
#include "support/test_support.h"

namespace rivlet::testing {
namespace {

using Lines = std::vector<std::string>;

// Low byte first. Bits above the sixteenth are lost in the cast, so a pointer past 0xFFFF wraps:
// 0x18001 is stored as 01 80.
void appendWord(std::string& bytes, unsigned value) {
  bytes += static_cast<char>(value & 0xFF);
  bytes += static_cast<char>(value >> 8);
}

// A program as the machine stores it: each line's pointer (the RAM address of the next line,
// counted from 0x8001 as a loaded program would be), number, bytes and 0.
std::string stored(const std::vector<std::pair<unsigned, std::string>>& lines) {
  std::string bytes;
  for (const auto& [number, text] : lines) {
    // The size is read before this line adds anything, so it is the line's own offset; 5 covers
    // pointer, number and closing 0. A first line with one byte of text gets 0x8001 + 0 + 5 + 1 =
    // 0x8007, and the next line does start at offset 6.
    appendWord(bytes, 0x8001 + static_cast<unsigned>(bytes.size() + 5 + text.size()));
    appendWord(bytes, number);
    bytes += text;
    bytes += '\0';
  }
  return bytes;
}

// The one line gets number 10, so the listing expected of it begins with "10 ".
std::string storedLine(std::string text) { return stored({{10, std::move(text)}}); }

TEST(TokenizedProgram, TheTokenTableIsTheMachines) {
  std::ifstream in(RIVLET_TOKENS_CSV);
  if (!in) GTEST_SKIP() << "no token table at " << RIVLET_TOKENS_CSV;
  std::string row;
  std::getline(in, row);  // the header: byte, hex, keyword
  std::size_t rows = 0;
  while (std::getline(in, row)) {
    // getline removes only the LF; with CR LF line ends the CR would otherwise count as part of
    // the keyword.
    if (!row.empty() && row.back() == '\r') row.pop_back();
    const std::size_t comma = row.find(',');
    // stoul reads the decimal first column and throws when there is no number, so a blank row
    // fails the test too.
    const unsigned byte = static_cast<unsigned>(std::stoul(row.substr(0, comma)));
    SCOPED_TRACE(row);
    // Stops the test here, so that tokenKeyword is not asked about a byte that is no token.
    ASSERT_TRUE(rules::isToken(static_cast<unsigned char>(byte)));
    // The keyword is the whole rest of the row after the second comma, so one that holds a comma
    // itself would stay in one piece.
    EXPECT_EQ(rules::tokenKeyword(static_cast<unsigned char>(byte)),
              row.substr(row.find(',', comma + 1) + 1));
    ++rows;
  }
  // The loop looks only at bytes named in the CSV; the count shows up keywords that the table has
  // beyond them.
  EXPECT_EQ(rows, rules::kTokenKeywords.size());
}

// The stored bytes come without pointer, number and closing 0, which storedLine adds.
struct ListingRow {
  std::string stored;  // the line's bytes
  std::string listed;  // after "10 "
  std::string_view about;
};

TEST(TokenizedProgram, ListsEachLineAsTheMachinesListShowsIt) {
  // A hex escape takes in every hex digit that follows, so a digit or a letter A to F right after
  // one must be an escape itself: \xDD\x31 is two bytes, while \xDD1 would be read as one value
  // too large for a char.
  const ListingRow rows[] = {
      {"\xA3 X\xDD\x31\xD0\x32", "PRINT X=1+2", "token bytes become their keywords"},
      {"", "", "a line with no bytes is the number and its blank"},
      {"A=\xFF", "A=\xFF", "FF outside the stored apostrophe is a byte"},
      {"\x3A\x8E\xFF HELLO", "' HELLO", "the stored apostrophe"},
      {"\xA3 1\x3A\x8E\xFF\xA3 :\x3A\x91", "PRINT 1'\xA3 :\x3A\x91",
       "the rest of a remark as stored"},
      {"\x8E \xA3\x3A\x8E\xFF", "REM \xA3\x3A\x8E\xFF", "after REM every byte as stored"},
      {"\xA3:\x8E X", "PRINT:REM X", "REM after a statement"},
      {"\x8A A \xCD 1 \x3A\x91 2", "IF A THEN 1 ELSE 2", "ELSE is stored with a colon"},
      {"\x8A A \xCD 1:\x3A\x91 2", "IF A THEN 1:ELSE 2", "a written :ELSE keeps its colon"},
      {"\x91", "ELSE", "ELSE without its colon is a token as any other"},
      {"\xA3 \"\xA3:\x8E\xE9\xFF\":\xA3 1", "PRINT \"\xA3:\x8E\xE9\xFF\":PRINT 1",
       "a string's bytes as stored, its colon too"},
      {"\xA3 \"A\r\nB\x1A\"\xA3", "PRINT \"A\r\nB\x1A\"PRINT", "CR, LF and 1A in a string"},
      {"\xA3 \"A\xA3", "PRINT \"A\xA3", "an open string runs to the line end"},
      {"\x83 1,\"A:B\xA3\",C:\xA3 X", "DATA 1,\"A:B\xA3\",C:PRINT X",
       "data items up to a colon outside quotes, then code"},
      {"\x83 \xA3,\xFF,\x8E", "DATA \xA3,\xFF,\x8E", "data items as stored"},
      {"\x83 1,2\x3A\x8E\xFF note", "DATA 1,2' note", "the colon after data items is code"},
      {"\x83 1\x3A\x91\xA3", "DATA 1ELSEPRINT", "ELSE right after data items"},
      {"\x83 \"A:\x3A\x91", "DATA \"A:\x3A\x91", "an open quote in data items runs to the end"},
  };
  for (const ListingRow& row : rows) {
    SCOPED_TRACE(std::string(row.about));
    const auto listing = listTokenizedProgram(storedLine(row.stored));
    // An empty optional must not be dereferenced below, so the test ends at the first row that
    // gives no listing.
    ASSERT_TRUE(listing.has_value());
    EXPECT_EQ(*listing, Lines{"10 " + row.listed});
  }
}

TEST(TokenizedProgram, ListsTheNumbersInDecimal) {
  // 0 and 65535 are the ends of what the two number bytes can hold. The numbers have to ascend, or
  // the whole program is refused.
  const std::string bytes = stored({{0, "\x80"}, {9, ""}, {10, "A"}, {65535, "\xA3"}});
  // The parentheses around Lines keep the macro from splitting its argument at the commas between
  // the braces.
  EXPECT_EQ(listTokenizedProgram(bytes), (Lines{"0 END", "9 ", "10 A", "65535 PRINT"}));
}

TEST(TokenizedProgram, TellsAProgramFromOtherBytes) {
  // Two lines of 6 bytes each, 12 in all. Cut to 8 bytes, the second line has only its pointer;
  // cut to 9, it has the pointer and half of its number.
  const std::string two = stored({{10, "\xB0"}, {20, "\x80"}});
  const Lines twoListed = {"10 CLS", "20 END"};
  // Pointers and numbers holding LF, CR and 1A: the bytes are never read as text first.
  std::string awkward;
  // Each line is 5 bytes with no text. The pointer is the same made-up 0x1A0D every time, so these
  // rows also show that a pointer need not match the place of the next line. 0x0D0A is 3338 in the
  // listing.
  for (const unsigned number : {0x0A, 0x0D, 0x1A, 0x0D0A}) {
    appendWord(awkward, 0x1A0D);
    appendWord(awkward, number);
    awkward += '\0';
  }
  // With the 5 bytes of pointer, number and closing 0 the program is exactly as long as the limit
  // allows.
  std::string largest = storedLine(std::string(kLargestTokenizedProgram - 5, 'A'));
  // A listing of nullopt means that the bytes must be refused as a whole, with no partial listing
  // of the good lines in front.
  struct Row {
    std::string bytes;
    std::optional<Lines> listing;
    std::string_view about;
  };
  // Zero bytes are added as std::string(n, '\0') because a literal appended as a C string ends at
  // its first 0. CR and LF are what tell a text from a program here: inside strings, remarks and
  // data items they are kept, in code they refuse the input.
  const Row rows[] = {
      {two, twoListed, "lines up to the end of the file"},
      {two + std::string(2, '\0'), twoListed, "a zero pointer as the last two bytes"},
      {awkward, Lines{"10 ", "13 ", "26 ", "3338 "}, "LF, CR and 1A in the heads"},
      {largest, Lines{"10 " + std::string(kLargestTokenizedProgram - 5, 'A')}, "64 KiB"},
      {largest + std::string(1, 'A'), std::nullopt, "more than 64 KiB"},
      {"", std::nullopt, "no line"},
      {std::string(2, '\0'), std::nullopt, "a zero pointer alone"},
      {two.substr(0, two.size() - 1), std::nullopt, "a line without its 0 byte"},
      {two.substr(0, 8), std::nullopt, "cut in the middle of a line"},
      {two.substr(0, 9), std::nullopt, "cut in a line's head"},
      {stored({{20, "A"}, {10, "B"}}), std::nullopt, "descending numbers"},
      {stored({{10, "A"}, {10, "B"}}), std::nullopt, "a number twice"},
      {stored({{10, "A"}}) + std::string(2, '\0') + stored({{20, "B"}}), std::nullopt,
       "a zero pointer in the middle"},
      {two + std::string(3, '\0'), std::nullopt, "a byte after the zero pointer"},
      {two + "\x1A", std::nullopt, "a byte after the last line"},
      {"10 PRINT X\r\n20 END\r\n", std::nullopt, "a text listing"},
      // A text listing that ends in one 0 byte: its first four bytes look like a line's head.
      {"10 PRINT@0,\"HI\"\r\n" + std::string(1, '\0'), std::nullopt, "a text listing and 0"},
      {storedLine("A\rB"), std::nullopt, "a CR in code"},
      {storedLine("A\nB"), std::nullopt, "an LF in code"},
      {storedLine("\"A\"\n"), std::nullopt, "an LF after a closed string"},
      {storedLine("\x83 1,2:\r"), std::nullopt, "a CR after the data items' colon"},
      {storedLine("\"A\r\nB\""), Lines{"10 \"A\r\nB\""}, "CR LF in a string"},
      {storedLine("\"A\n"), Lines{"10 \"A\n"}, "an LF in a string to the line end"},
      {storedLine("\x8E\r\n"), Lines{"10 REM\r\n"}, "CR LF in a remark"},
      {storedLine(":\x8E\xFF\n"), Lines{"10 '\n"}, "an LF in a stored apostrophe's remark"},
      {storedLine("\x83 \"A:\r\":\n"), std::nullopt, "data items end at the unquoted colon"},
      {storedLine("\x83 1\r,2"), Lines{"10 DATA 1\r,2"}, "a CR in data items"},
      {storedLine("A\x1A"), Lines{"10 A\x1A"}, "1A in code"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.about));
    EXPECT_EQ(listTokenizedProgram(row.bytes), row.listing);
  }
}

}  // namespace
}  // namespace rivlet::testing
