/*
 * Tests address lookups against table files held in memory. A case hands its text to TableOver,
 * and the first lookup makes the table load it; later lookups use the rows kept from that load, so
 * a case that needs a fresh load builds a new TableOver. Answers are compared as plain numbers and
 * failures by fault code. Where a bare -1 would not say why nothing was found, the test also looks
 * at the kind of the answer, at missing() or at the lookup count.
 */
#include "table/address_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "primitives/fault.h"
#include "support/memory_platform.h"
#include "primitives/text_files.h"
#include "support/test_support.h"

namespace rivlet {
namespace {

using testing::visible;

/// An address table over NEC100.DAT in memory; no file at all for std::nullopt.
struct TableOver {
  explicit TableOver(const std::optional<std::string>& contents) {
    // The file is added after all three members are built. That is early enough, because building
    // the table reads nothing: the file is first opened by a lookup.
    if (contents) fs.add("NEC100.DAT", *contents);
  }
  // The order of these members matters: they are initialised from top to bottom, and files is
  // built from fs, table from files.
  MemoryFileSystem fs;
  TextFiles files{fs};
  AddressTable table{files};

  // A Fault passes straight through here, so use faultOf where one is expected. The -1 stands
  // alike for an absent address, a missing table and a pair to -1.
  Number necOf(Number m100) { return testing::necOf(table.lookupAddress(m100)); }

  /// The fault code of a lookup, 0 when it gave an answer.
  int faultOf(Number m100) {
    // This is a real lookup: it loads the table if need be and adds to the lookup count, and its
    // answer is dropped.
    try {
      table.lookupAddress(m100);
    } catch (const Fault& fault) {
      return fault.code();
    }
    return 0;
  }
};

/// `count` data lines: line i holds the pair 10 * i + 1 and 20000 + i.
std::string dataLines(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    out += std::to_string(10 * i + 1) + "," + std::to_string(20000 + i) + ",cell\r\n";
  }
  return out;
}

TEST(LookupAddress, PairsAsTheLinesOfTheFileGiveThem) {
  struct Row {
    const char* name;
    std::string file;
    Number m100;
    Number nec;
  };
  // An NEC value of -1 expects no answer. The literals with 0x1A are split in two because a
  // hexadecimal escape takes in every hexadecimal digit after it: the 3 of "3,4" would become part
  // of the escape.
  const Row rows[] = {
      {"pair found", "100,200,routine\r\n", 100, 200},
      {"absent address", "100,200,routine\r\n", 101, -1},
      {"the NEC column is not searched", "100,200,routine\r\n", 200, -1},
      {"nor the free text", "100,200,300\r\n", 300, -1},
      {"first matching row wins", "100,200,a\r\n100,300,b\r\n", 100, 200},
      {"first row wins even with -1", "100,-1,a\r\n100,300,b\r\n", 100, -1},
      {"later rows are found", "1,2\r\n3,4\r\n5,6\r\n", 5, 6},
      {"hexadecimal NEC address", "100,&H2000,cell\r\n", 100, 8192},
      {"hexadecimal Model 100 address", "&HF000,&HF100,cell\r\n", 61440, 61696},
      {"blanks around the fields", "  100 , 200 , x\r\n", 100, 200},
      {"blanks inside a number", "1 0 0,2 0 0\r\n", 100, 200},
      {"one comma: a pair of its two fields", "100,200\r\n", 100, 200},
      {"one comma, remark after the number", "100,200 ; remark\r\n", 100, 200},
      {"remark in field 1", "100;x,200,y\r\n", 100, 200},
      {"empty field 2", "100,,x\r\n", 100, 0},
      {"comma last", "100,\r\n", 100, 0},
      {"NEC address -1", "100,-1,none\r\n", 100, -1},
      {"exponent", "1E2,5\r\n", 100, 5},
      {"large address", "65535,62340\r\n", 65535, 62340},
      {"fraction found exactly", "100.5,7\r\n", 100.5f, 7},
      {"fraction not found by its neighbours", "100.5,7\r\n", 100, -1},
      {"nor by the next single", "100.5,7\r\n", std::nextafter(100.5f, 101.0f), -1},
      {"whole number not found by a fraction", "100,7\r\n", 100.5f, -1},
      {"-0 in the file, lookup of 0", "-0,9\r\n", 0.0f, 9},
      {"0 in the file, lookup of -0", "0,9\r\n", -0.0f, 9},
      {"lookup of -0 and 0 alike", "-0,9\r\n", -0.0f, 9},
      {"a real pair of 0", "; c\r\n0,5\r\n", 0, 5},
      {"a real pair of &H0", "&H0,7\r\n", 0, 7},
      {"field 1 without a number reads 0", "X,5\r\n", 0, 5},
      {"field 1 of blanks reads 0", "   ,5\r\n", 0, 5},
      {"field 1 of a tab reads 0", "\t,5\r\n", 0, 5},
      // Lines that hold no pair: no lookup finds their rows, not even one of 0.
      {"only comments", "; c\r\n;d\r\n", 0, -1},
      {"empty lines", "\r\n\r\n100,200\r\n", 0, -1},
      {"lines of blanks", "   \r\n \r\n100,200\r\n", 0, -1},
      {"line of a tab", "\t\r\n100,200\r\n", 0, -1},
      {"line without a comma", "NOCOMMA\r\n100,200\r\n", 0, -1},
      {"number without a comma", "300\r\n", 300, -1},
      {"blank before the semicolon", " ; remark\r\n", 0, -1},
      {"comment holding a pair", ";100,200\r\n", 100, -1},
      {"comment holding a pair, lookup of 0", ";100,200\r\n", 0, -1},
      {"comment between pairs", "1,2\r\n; c\r\n3,4\r\n", 3, 4},
      // Line ends and the end of the data as in any text file.
      {"CR only", "1,2\r3,4\r5,6", 5, 6},
      {"LF only", "1,2\n3,4\n5,6\n", 3, 4},
      {"LF CR", "1,2\n\r3,4\n\r", 3, 4},
      {"last line without a line end", "1,2\r\n3,4", 3, 4},
      {"before 0x1A",
       "1,2\r\n\x1A"
       "3,4\r\n",
       1, 2},
      {"after 0x1A never read",
       "1,2\r\n\x1A"
       "3,4\r\n",
       3, -1},
      {"0x1A inside a line",
       "1,2\x1A"
       "3,4\r\n",
       1, 2},
      {"0x1A inside field 2",
       "1,23\x1A"
       "4\r\n",
       1, 23},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + ": «" + visible(row.file) + "»");
    // A new table for each row, so that no row is answered from the lines of the one before.
    TableOver t(row.file);
    EXPECT_EQ(t.necOf(row.m100), row.nec);
    // Even where the answer is -1, it must come from a table that was read, not from one found
    // missing.
    EXPECT_FALSE(t.table.missing());
  }
}

// The run reports a fault after a lookup at the lookup's checkpoint: every lookup that
// reaches the table counts, found or not.
TEST(LookupAddress, CountsEveryLookupThatReachesTheTable) {
  TableOver t("100,200\r\n300,400\r\n");
  std::uint64_t expected = 0;
  // The 5 is in no row, yet it must raise the count from 1 to 2 just as a hit does.
  for (const Number m100 : {100.0f, 5.0f, 300.0f}) {
    t.table.lookupAddress(m100);
    EXPECT_EQ(t.table.lookups(), ++expected);
  }
  // The lookup that finds the file missing counts too; later ones look nothing up.
  TableOver missing(std::nullopt);
  missing.table.lookupAddress(1);
  EXPECT_EQ(missing.table.lookups(), 1u);
  missing.table.lookupAddress(1);
  EXPECT_EQ(missing.table.lookups(), 1u);
  // The file exists but has no line, so the lookup ends in a fault; it has been counted by then.
  TableOver empty("");
  EXPECT_EQ(empty.faultOf(1), 62);
  EXPECT_EQ(empty.table.lookups(), 1u);
}

TEST(LookupAddress, FileIsReadOnceAndClosed) {
  TableOver t("100,200\r\n300,400\r\n");
  // This lookup loads the file; the checks below rely on its having come first.
  EXPECT_EQ(t.necOf(100), 200);
  EXPECT_FALSE(t.files.isOpen(kTableFileNumber));
  // The rows stay as loaded: a changed or vanished file is not read again.
  t.fs.find("NEC100.DAT")->data = "100,999\r\n300,999\r\n";
  // Reading the file again would give 999 here.
  EXPECT_EQ(t.necOf(100), 200);
  t.fs.find("NEC100.DAT")->openReadFault = 53;
  // 300 has not been asked for before, so its answer shows that the load kept all the rows and not
  // just the one first looked up.
  EXPECT_EQ(t.necOf(300), 400);
  EXPECT_FALSE(t.table.missing());
}

TEST(LookupAddress, SingleLineFileAnswersEveryLookup) {
  TableOver t("100,200,only\r\n");
  // Hits and misses take turns on the same table, so a miss that spoiled the loaded row would show
  // in the next round.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t.necOf(100), 200);
    EXPECT_EQ(t.necOf(0), -1);
    EXPECT_EQ(t.necOf(200), -1);
    EXPECT_FALSE(t.files.isOpen(kTableFileNumber));
  }
  EXPECT_FALSE(t.table.missing());
}

TEST(LookupAddress, AMissingFileAnswersNoTableFromItsFirstLookupOn) {
  using Kind = AddressAnswer::Kind;
  TableOver t(std::nullopt);
  // Building the table does not look for the file, so nothing is known to be missing before the
  // first lookup.
  EXPECT_FALSE(t.table.missing());
  EXPECT_EQ(t.table.lookupAddress(100).kind, Kind::kTableMissing);
  EXPECT_TRUE(t.table.missing());
  EXPECT_FALSE(t.files.isOpen(kTableFileNumber));
  // Once missing, it stays missing: a file that turns up later is not read.
  t.fs.add("NEC100.DAT", "100,200\r\n");
  EXPECT_EQ(t.table.lookupAddress(100).kind, Kind::kTableMissing);
  EXPECT_FALSE(t.table.loaded());
  // Marked missing at the start-up check: no lookup opens the file.
  TableOver marked("100,200\r\n");
  // The file is there and holds the pair for 100, so the answer below can come only from the mark.
  marked.table.markMissing();
  EXPECT_EQ(marked.table.lookupAddress(100).kind, Kind::kTableMissing);
  EXPECT_FALSE(marked.table.loaded());
}

TEST(LookupAddress, APairToMinusOneIsNoPair) {
  TableOver t("100,-1\r\n200,300\r\n");
  // The row for 100 is there, but -1 as its NEC address means no address, so the kind is the same
  // as for an absent row.
  EXPECT_EQ(t.table.lookupAddress(100).kind, AddressAnswer::Kind::kNotFound);
  EXPECT_EQ(t.necOf(200), 300);
}

TEST(LookupAddress, OtherOpenFaultsTravelOn) {
  // Unlike an absent file, these faults leave the lookup as exceptions and must not mark the table
  // as missing. The lookup that met the fault still counts.
  for (const int code : {70, 68, 75}) {
    SCOPED_TRACE(code);
    TableOver t("100,200\r\n");
    t.fs.find("NEC100.DAT")->openReadFault = code;
    EXPECT_EQ(t.faultOf(100), code);
    EXPECT_FALSE(t.table.missing());
    EXPECT_EQ(t.table.lookups(), 1u);
  }
}

TEST(LookupAddress, ThousandLinesLoadAndMoreAreFault9) {
  struct Row {
    const char* name;
    std::string file;
    int fault;
  };
  // The limit is on lines, not pairs: a comment, an empty line or a last line of blanks uses up a
  // row too. So 999 data lines and a comment make 1000 and load, while 1000 and a comment make
  // 1001 and fail. Lines after 0x1A are not counted.
  const Row rows[] = {
      {"1000 data lines", dataLines(1000), 0},
      {"1000 data lines without a final line end",
       dataLines(1000).substr(0, dataLines(1000).size() - 2), 0},
      {"999 data lines and an empty line", dataLines(999) + "\r\n", 0},
      {"999 data lines and a comment", dataLines(999) + "; last\r\n", 0},
      {"1000 lines, then 0x1A and more", dataLines(1000) + "\x1A" + dataLines(5), 0},
      {"1001 data lines", dataLines(1001), 9},
      {"1000 data lines and a comment", dataLines(1000) + "; extra\r\n", 9},
      {"1000 data lines and an empty line", dataLines(1000) + "\r\n", 9},
      {"1000 data lines and a line of blanks", dataLines(1000) + "   ", 9},
      {"1001 comment lines",
       [] {
         std::string out;
         for (int i = 0; i < 1001; ++i) out += ";\r\n";
         return out;
       }(),
       9},
      {"2000 data lines", dataLines(2000), 9},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TableOver t(row.file);
    // Address 1 is on the first data line, yet 1001 lines still give fault 9: the whole file is
    // loaded before the search begins.
    EXPECT_EQ(t.faultOf(1), row.fault);
    EXPECT_EQ(t.table.lookups(), 1u);
  }
}

TEST(LookupAddress, ThousandRowsAnswerForFirstMiddleAndLastPair) {
  TableOver t(dataLines(1000));
  EXPECT_EQ(t.necOf(1), 20000);
  EXPECT_EQ(t.table.lastRow(), 999);
  EXPECT_EQ(t.necOf(5001), 20500);
  EXPECT_EQ(t.necOf(9991), 20999);
  EXPECT_EQ(t.necOf(9990), -1);
  EXPECT_EQ(t.necOf(10001), -1);
  EXPECT_EQ(t.necOf(0), -1);
  EXPECT_EQ(t.necOf(-1), -1);  // the end mark is never found
}

TEST(LookupAddress, FileWithoutAnyLineIsFault62) {
  // An end mark as the first byte leaves no line, whatever follows it. A file of comments alone is
  // different: it has lines, so it loads and finds nothing.
  for (const std::string file : {"", "\x1A",
                                 "\x1A"
                                 "100,200\r\n"}) {
    SCOPED_TRACE("«" + visible(file) + "»");
    TableOver t(file);
    EXPECT_EQ(t.faultOf(100), 62);
    // An empty file is a fault, not a missing table.
    EXPECT_FALSE(t.table.missing());
  }
}

// A byte-order mark is dropped before the lines are split; a UTF-16 one is the start-up's.
TEST(LookupAddress, AUtf8MarkAtTheStartIsNoPartOfTheTable) {
  const std::string mark = "\xEF\xBB\xBF";
  struct Row {
    const char* name;
    std::string file;
    Number m100;
    Number nec;  // -1: not found
    int fault;
  };
  // Anywhere but at the very start the three bytes stay in field 1, which then no longer reads as
  // 5; two of the three at the start spoil the 100 in the same way.
  const Row rows[] = {
      {"the first pair is read", mark + "100,200,x\r\n", 100, 200, 0},
      {"a first comment stays a comment", mark + ";x,1\r\n100,200\r\n", 100, 200, 0},
      {"the mark alone is an empty table", mark, 100, -1, 62},
      {"the mark before the end mark", mark + "\x1A", 100, -1, 62},
      {"only at the very start", "100,200\r\n" + mark + "5,6\r\n", 100, 200, 0},
      {"a mark on a later line is text", "1,2\r\n" + mark + "5,6\r\n", 5, -1, 0},
      {"a mark cut short is text", "\xEF\xBB" "100,200\r\n", 100, -1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TableOver t(row.file);
    EXPECT_EQ(t.faultOf(row.m100), row.fault);
    // The answer is asked for only after a load that worked, since necOf does not catch a Fault.
    if (row.fault == 0) {
      EXPECT_EQ(t.necOf(row.m100), row.nec);
    }
  }
}

// A line no row can hold ends the load as a table too long does, in its place among the
// lines: an overflow before it comes first.
TEST(LookupAddress, ALineOverTheLongestIsFault9InLineOrder) {
  // Built from the reader's own limit, so the cases follow if it changes. Blanks hold no pair,
  // which leaves "1,2" as the only one in the file.
  const std::string longest(TextFiles::kLongestLine, ' ');
  const std::string tooLong = longest + " ";
  const std::string overflow = "&H11111111111111111,1\r\n";
  struct Row {
    const char* name;
    std::string file;
    int fault;
  };
  const Row rows[] = {
      {"the longest line is read", "1,2\r\n" + longest + "\r\n", 0},
      {"one byte more", "1,2\r\n" + tooLong + "\r\n", 9},
      {"as the last line without a line end", "1,2\r\n" + tooLong, 9},
      {"an overflow on an earlier line first", overflow + tooLong + "\r\n", 6},
      {"after the end mark it is never read", "1,2\r\n\x1A" + tooLong, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TableOver t(row.file);
    EXPECT_EQ(t.faultOf(1), row.fault);
    EXPECT_EQ(t.table.lookups(), 1u);
    if (row.fault == 0) {
      EXPECT_EQ(t.necOf(1), 2);
    }
  }
}

TEST(LookupAddress, TooLongHexadecimalValueInAFieldIsFault6) {
  const std::string tooLong = "&H11111111111111111";  // seventeen significant digits
  struct Row {
    const char* name;
    std::string file;
    int fault;
  };
  // A value overflows only where it is read as a field of a pair. In free text, in a comment or on
  // a line without a comma the same digits do no harm. A bad field on a later line fails the
  // lookup even though the lines before it are good.
  const Row rows[] = {
      {"field 1", tooLong + ",200,x\r\n", 6},
      {"field 2", "100," + tooLong + ",x\r\n", 6},
      {"field 2 of a line with one comma", "100," + tooLong + "\r\n", 6},
      {"field 1 on a later line", "1,2\r\n" + tooLong + ",5\r\n", 6},
      {"free text", "100,200," + tooLong + "\r\n", 0},
      {"a line without a comma", tooLong + "\r\n100,200\r\n", 0},
      {"a comment", ";" + tooLong + ",1\r\n100,200\r\n", 0},
      {"sixteen digits", "&HFFFFFFFFFFFFFFFF,5\r\n100,200\r\n", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TableOver t(row.file);
    EXPECT_EQ(t.faultOf(100), row.fault);
  }
  TableOver sixteen("&HFFFFFFFFFFFFFFFF,5\r\n");
  // Sixteen digits of four bits fill 64 bits, and with all of them set the value reads as -1. A
  // real row for -1 is found, although the end mark is not.
  EXPECT_EQ(sixteen.necOf(-1), 5);
}

}  // namespace
}  // namespace rivlet
