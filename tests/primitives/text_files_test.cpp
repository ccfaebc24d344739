/*
 * Exercises text files addressed by number: splitting input into lines, writing with column
 * tracking, peeking, closing, and the fault codes for misuse and device failures. Reading tests
 * turn a byte string into lines and compare them with a table of rows, which is run again with the
 * input arriving in small pieces and after a peek. Writing tests run a callback or a loop of
 * writes, close the file and compare the bytes left in the file system. Failures are set up in the
 * file system and observed as numbers, where 0 stands for no fault. Each file system is declared
 * ahead of the TextFiles built on it, so it outlives it, and written bytes are compared after a
 * close because they may still be buffered before it.
 */
#include "primitives/text_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "primitives/fault.h"
#include "support/memory_platform.h"
#include "support/test_support.h"

namespace rivlet {
namespace {

using testing::faultCodeOf;
using testing::visible;

// Test data is sized from this constant, so bodies one byte below or above it put line ends on
// either side of a read boundary.
constexpr std::size_t kChunk = TextFiles::kReadChunk;

// Brackets keep empty lines visible: no lines at all gives an empty string, one empty line gives
// [], and A, empty, B gives [A][][B]. Comparing these strings also makes a failed test print
// readable text.
std::string showLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) {
    out += '[';
    out += visible(line);
    out += ']';
  }
  return out;
}

/// Every line of an open file, read for as long as it is not at its end.
std::vector<std::string> readAll(TextFiles& files, int number) {
  std::vector<std::string> lines;
  std::string line;
  // The end is asked for before each read, because readLine raises a fault there; a file without
  // data therefore gives an empty list.
  while (!files.atEnd(number)) {
    files.readLine(number, line);
    lines.push_back(line);
  }
  return lines;
}

// The result holds its own strings, so it stays valid after the local file system and TextFiles
// are gone.
std::vector<std::string> linesOf(const std::string& bytes) {
  MemoryFileSystem fs;
  fs.add("IN", bytes);
  TextFiles files(fs);
  files.openForReading("IN", 1);
  return readAll(files, 1);
}

/// A file system whose files give their bytes a few at a time, so that every line end falls
/// across the boundary of two reads somewhere; with `failing`, the read after the last byte
/// fails on the device instead of reporting the end.
class TrickleFileSystem final : public FileSystem {
 public:
  // The piece size must be above 0: a piece of 0 would make read return 0 before the data is used
  // up, which looks just like the end.
  TrickleFileSystem(std::string data, std::size_t piece, bool failing = false)
      : data_(std::move(data)), piece_(piece), failing_(failing) {}
  // The name is ignored, so any name opens the same data from its start. The stream refers to
  // data_ instead of copying it, so this object must outlive the streams it gives out.
  std::unique_ptr<InputStream> openRead(const std::string&, ReadableKinds) override {
    return std::make_unique<Input>(data_, piece_, failing_);
  }
  std::unique_ptr<OutputStream> openWrite(const std::string&) override {
    throw Fault(fault_code::kPermissionDenied);
  }
  std::optional<FileIdentity> identify(const std::string&) override { return std::nullopt; }
  std::string absolutePath(const std::string& name) override { return "/" + name; }
  std::string lexicalPath(const std::string& name) override { return "/" + name; }
  NameKind nameKind(const std::string&) override { return NameKind::kMissing; }

 private:
  class Input final : public InputStream {
   public:
    Input(const std::string& data, std::size_t piece, bool failing)
        : data_(data), piece_(piece), failing_(failing) {}
    std::size_t read(char* buffer, std::size_t size) override {
      // The fault comes only once all bytes have been handed out. With "A\r\nBC" in pieces of 3,
      // the reads give 3 bytes, then 2, and the third one throws.
      if (failing_ && position_ == data_.size()) throw Fault(fault_code::kAccessError);
      // The smallest of the caller's room, the piece and the remaining bytes. Five bytes in pieces
      // of 3 give 3, 2 and then 0, and that 0 reports the end.
      const std::size_t n = std::min({size, piece_, data_.size() - position_});
      std::memcpy(buffer, data_.data() + position_, n);
      position_ += n;
      return n;
    }

   private:
    // Bound to the string inside the file system, not a copy of it.
    const std::string& data_;
    std::size_t piece_;
    bool failing_;
    std::size_t position_ = 0;
  };
  std::string data_;
  std::size_t piece_;
  bool failing_;
};

// One case of the line splitting table: the raw bytes of a file and the lines they must give.
struct LineRow {
  std::string bytes;
  std::vector<std::string> lines;
};

// The rows fix these rules: CR LF and LF CR each count as one line end, pairs are matched from the
// left, and a lone CR or LF ends a line too. So LF CR CR is a pair and a single, which leaves one
// empty line between A and B. A 0x1A ends the data wherever it stands, even between a CR and an
// LF.
const std::vector<LineRow>& lineRows() {
  // Literals are broken after \x1A where a hex digit follows, since the escape would otherwise
  // swallow it. The row with NUL bytes passes its length of 8, because a string built from a plain
  // literal stops at the first NUL.
  static const std::vector<LineRow> rows = {
      {"A\rB", {"A", "B"}},
      {"A\nB", {"A", "B"}},
      {"A\r\nB", {"A", "B"}},
      {"A\n\rB", {"A", "B"}},
      {"A\r\rB", {"A", "", "B"}},
      {"A\n\nB", {"A", "", "B"}},
      {"A\r\n\nB", {"A", "", "B"}},
      {"A\n\r\rB", {"A", "", "B"}},
      {"A\r\n\r\nB", {"A", "", "B"}},
      {"A\n\r\n\rB", {"A", "", "B"}},
      {"A\r\n\n\rB", {"A", "", "B"}},          // CR LF, then LF CR
      {"10 A\r\n20 B", {"10 A", "20 B"}},      // last line without a line end
      {"10 A\r\n20 B\r\n", {"10 A", "20 B"}},  // a final line end gives no empty line
      {"A\r", {"A"}},
      {"A\n", {"A"}},
      {"A\n\r", {"A"}},
      {"A\r\n\r\n", {"A", ""}},
      {"A\r\r", {"A", ""}},
      {"\r\n", {""}},
      {"\n", {""}},
      {"\r\rA", {"", "", "A"}},
      {"", {}},
      {"\x1A", {}},  // 0x1A ends the data at the start
      {"\x1A"
       "A\r\nB",
       {}},
      {"10 A\x1A"
       "20 B",
       {"10 A"}},                  // in the middle of a line
      {"10 A\r\n\x1A", {"10 A"}},  // after a line end
      {"10 A\r\n\x1A"
       "20 B\r\n",
       {"10 A"}},
      {"A\r\x1A\nB", {"A"}},  // a 0x1A is never part of a line end
      {"A\n\x1A\rB", {"A"}},
      {"\r\n\x1A", {""}},
      {std::string("A\0B\r\n\0\r\n", 8), {std::string("A\0B", 3), std::string(1, '\0')}},
      {"\x80\xFE\xFF\r\n\x1B\x7F", {"\x80\xFE\xFF", "\x1B\x7F"}},
      {"\t A \t\r\n", {"\t A \t"}},
  };
  return rows;
}

TEST(ReadLine, LineEndsAndEndOfData) {
  for (const LineRow& row : lineRows()) {
    SCOPED_TRACE("«" + visible(row.bytes) + "»");
    EXPECT_EQ(showLines(linesOf(row.bytes)), showLines(row.lines));
  }
}

TEST(ReadLine, LineEndsSplitAcrossReadsOfAnySize) {
  // With pieces of 1 the two bytes of each pair come from different reads, so the reader has to
  // remember the first one. Pieces of 2 split "A\r\nB" into "A\r" and "\nB"; the odd sizes move
  // the cut to other places.
  for (const std::size_t piece : {1u, 2u, 3u, 5u}) {
    for (const LineRow& row : lineRows()) {
      SCOPED_TRACE("pieces of " + std::to_string(piece) + ": «" + visible(row.bytes) + "»");
      TrickleFileSystem fs(row.bytes, piece);
      TextFiles files(fs);
      files.openForReading("IN", 1);
      EXPECT_EQ(showLines(readAll(files, 1)), showLines(row.lines));
    }
  }
}

TEST(PeekStart, ShowsTheStoredBytesAndLeavesTheLinesAsTheyWouldBeRead) {
  for (const std::size_t piece : {1u, 3u, 1000u}) {
    // A look of 0 asks for nothing, and 1000 is longer than any row, so it must give the whole
    // file without a fault. A look of 4 with pieces of 1 has to gather several reads.
    for (const std::size_t look : {0u, 1u, 4u, 1000u}) {
      for (const LineRow& row : lineRows()) {
        SCOPED_TRACE("pieces of " + std::to_string(piece) + ", a look at " + std::to_string(look) +
                     ": «" + visible(row.bytes) + "»");
        TrickleFileSystem fs(row.bytes, piece);
        TextFiles files(fs);
        files.openForReading("IN", 1);
        // 1A, CR and LF are bytes like any other here.
        EXPECT_EQ(files.peekStart(1, look), std::string(row.bytes).substr(0, look));
        // Reading after the peek must still start at the first byte: peeked bytes are not
        // consumed, and a 0x1A seen by the peek still ends the lines.
        EXPECT_EQ(showLines(readAll(files, 1)), showLines(row.lines));
      }
    }
  }
}

// The first read brings exactly "A\r\n", so the first line is delivered although the device fails
// later. The rest, "BC", has no line end, so looking for one runs into the failing read.
TEST(ReadLine, FailingReadIsFault75) {
  TrickleFileSystem fs("A\r\nBC", 3, true);
  TextFiles files(fs);
  files.openForReading("IN", 1);
  std::string line;
  files.readLine(1, line);
  EXPECT_EQ(line, "A");
  // Stays 0 if nothing is thrown, which makes the final comparison fail. The loop accepts the
  // fault from either atEnd or readLine.
  int code = 0;
  try {
    while (!files.atEnd(1)) files.readLine(1, line);
  } catch (const Fault& fault) {
    code = fault.code();
  }
  EXPECT_EQ(code, fault_code::kAccessError);
}

TEST(ReadLine, AtEndOfDataRaisesFault62WithAnEmptyLine) {
  // Five ways to be at the end: no bytes, 0x1A at once, a last line without a line end, one with
  // it, and a 0x1A with more bytes behind it.
  for (const std::string bytes : {"", "\x1A", "A", "A\r\n",
                                  "A\r\n\x1A"
                                  "B"}) {
    SCOPED_TRACE("«" + visible(bytes) + "»");
    MemoryFileSystem fs;
    fs.add("IN", bytes);
    TextFiles files(fs);
    files.openForReading("IN", 1);
    readAll(files, 1);
    EXPECT_TRUE(files.atEnd(1));
    // Starts non-empty to show that readLine clears the caller's string even when it raises the
    // fault.
    std::string line = "left over";
    EXPECT_EQ(faultCodeOf([&] { files.readLine(1, line); }), fault_code::kReadPastEnd);
    EXPECT_EQ(line, "");
    // Still at its end, and still a fault.
    EXPECT_TRUE(files.atEnd(1));
    EXPECT_EQ(faultCodeOf([&] { files.readLine(1, line); }), fault_code::kReadPastEnd);
  }
}

TEST(ReadLine, EmptyFileIsAtItsEndAsSoonAsOpened) {
  // No read has been asked for yet, so atEnd has to look at the data itself. In the last case the
  // bytes behind the 0x1A must not count as data.
  for (const std::string bytes : {"", "\x1A",
                                  "\x1A\x1A"
                                  "10 A\r\n"}) {
    SCOPED_TRACE("«" + visible(bytes) + "»");
    MemoryFileSystem fs;
    fs.add("IN", bytes);
    TextFiles files(fs);
    files.openForReading("IN", 1);
    EXPECT_TRUE(files.atEnd(1));
  }
}

TEST(ReadLine, ReadingWithoutAskingAtEndGivesEachLineThenFault62) {
  MemoryFileSystem fs;
  // Holds an empty line in the middle and a last line without a line end. Both must come back as
  // lines, and only the fourth read raises the fault.
  fs.add("IN", "A\r\n\r\nB");
  TextFiles files(fs);
  files.openForReading("IN", 1);
  std::string line;
  files.readLine(1, line);
  EXPECT_EQ(line, "A");
  files.readLine(1, line);
  EXPECT_EQ(line, "");
  files.readLine(1, line);
  EXPECT_EQ(line, "B");
  EXPECT_EQ(faultCodeOf([&] { files.readLine(1, line); }), fault_code::kReadPastEnd);
}

TEST(ReadLine, LongLinesAreReadWhole) {
  // Lengths just around one read, then 1 MiB and 10 MiB, which need many reads for a single line.
  for (const std::size_t length :
       {kChunk - 1, kChunk, kChunk + 1, std::size_t{1} << 20, std::size_t{10} << 20}) {
    SCOPED_TRACE(length);
    std::string long1(length, 'x');
    // Different first and last bytes reveal a line that lost or gained a byte at either end, which
    // a run of equal bytes would show only by its length.
    long1[0] = 'a';
    long1[length - 1] = 'z';
    const std::string bytes = "first\r\n" + long1 + "\r\nlast\r\n";
    const auto lines = linesOf(bytes);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "first");
    // Compared as a bool so that a failure prints the length and not megabytes of text.
    EXPECT_TRUE(lines[1] == long1) << "length " << lines[1].size();
    EXPECT_EQ(lines[2], "last");
  }
}

// The longest line passes whole, with or without a line end; one byte more is too long, and the
// line before it was read as usual.
TEST(ReadLine, ALineLongerThanTheLongestIsTooLong) {
  constexpr std::size_t kLongest = TextFiles::kLongestLine;
  struct Row {
    std::size_t length;
    const char* end;
    bool tooLong;
  };
  const Row rows[] = {
      {kLongest, "\r\n", false},
      {kLongest, "", false},
      {kLongest + 1, "\r\n", true},
      {kLongest + 1, "", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.length << " bytes, end " << visible(row.end));
    MemoryFileSystem fs;
    // The short line in front shows that an overlong line later in the file does not spoil what
    // comes before it.
    fs.add("IN", "10 A\r\n" + std::string(row.length, 'x') + row.end);
    TextFiles files(fs);
    files.openForReading("IN", 1);
    std::string line;
    files.readLine(1, line);
    EXPECT_EQ(line, "10 A");
    if (row.tooLong) {
      EXPECT_THROW(files.readLine(1, line), LineTooLong);
      // Checks the fault code carried by the exception type separately, as the line above checks
      // only which type is thrown.
      EXPECT_EQ(faultCodeOf([&] { throw LineTooLong(); }), fault_code::kOutOfMemory);
    } else {
      files.readLine(1, line);
      EXPECT_EQ(line.size(), row.length);
      EXPECT_TRUE(files.atEnd(1));
    }
  }
}

TEST(ReadLine, LineEndAcrossTheBoundaryOfTwoReads) {
  // A line of 262143 bytes puts its line end's first byte last in the first read.
  const std::string body(kChunk - 1, 'x');
  struct Row {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // The body and one more byte fill the first read exactly. In the CR LF row the CR is therefore
  // the last byte of that read and the LF the first of the next; in the last row "y" fills the
  // read and 0x1A opens the second.
  const Row rows[] = {
      {"CR LF", body + "\r\nB", {body, "B"}},
      {"LF CR", body + "\n\rB", {body, "B"}},
      {"CR CR", body + "\r\rB", {body, "", "B"}},
      {"LF LF", body + "\n\nB", {body, "", "B"}},
      {"CR then 0x1A",
       body + "\r\x1A"
              "B",
       {body}},
      {"CR at the very end", body + "\r", {body}},
      {"CR LF, LF CR", body + "\r\n\n\rB", {body, "", "B"}},
      {"0x1A first in the second read",
       body + "y\x1A"
              "B",
       {body + "y"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto lines = linesOf(row.bytes);
    // Has to stop the test on a mismatch, because the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(lines.size(), row.lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_TRUE(lines[i] == row.lines[i]) << "line " << i << " has " << lines[i].size();
    }
  }
}

// The file "IN" holding `bytes`, read whole (`piece` 0) or in reads of `piece` bytes.
struct InputIn {
  // Members are initialised in the order of their declaration, so both file systems exist before
  // fs is bound to one of them. The trickle gets a piece of 1 when it is not used, which keeps its
  // piece above 0. The cast gives both branches of the choice the common base type.
  InputIn(const std::string& bytes, std::size_t piece)
      : trickle(bytes, piece == 0 ? 1 : piece),
        fs(piece == 0 ? static_cast<FileSystem&>(memory) : trickle) {
    memory.add("IN", bytes);
  }
  MemoryFileSystem memory;
  TrickleFileSystem trickle;
  // Refers to a member of the same object, so a copy of this struct would still point into the
  // original.
  FileSystem& fs;
};

// A line read while the buffer's fill count stays as it was lies in the read buffer, with its
// bytes; the count rises once for each read of the input.
TEST(ReadLine, LinesLieInTheReadBufferWhileItsFillsStayTheSame) {
  std::string bytes;
  // Line n is its number, one blank and n % 97 letters, with the three kinds of line end in turn.
  // The total passes two full chunks by at least 1000 bytes, so whole reads need a third fill.
  for (int n = 0; bytes.size() < 2 * kChunk + 1000; ++n) {
    bytes += std::to_string(n) + " " + std::string(static_cast<std::size_t>(n % 97), 'A') +
             (n % 3 == 0   ? "\r\n"
              : n % 3 == 1 ? "\n"
                           : "\n\r");
  }
  for (const std::size_t piece : {std::size_t{0}, std::size_t{1000}}) {
    SCOPED_TRACE(piece == 0 ? "whole reads" : "reads of 1000 bytes");
    InputIn input(bytes, piece);
    TextFiles files(input.fs);
    // A number that is not open reports 0 fills instead of raising a fault; number 2 below is
    // asked after another number was opened.
    EXPECT_EQ(files.readBufferFills(1), 0u);
    files.openForReading("IN", 1);
    EXPECT_EQ(files.readBufferFills(2), 0u);
    std::string_view line;
    std::uint64_t fills = 0;
    std::size_t inBuffer = 0;
    std::size_t lines = 0;
    while (files.readLineViewIfAny(1, line)) {
      ++lines;
      // Taken after the line was read and compared with the count from before it. An equal count
      // means that this call did not refill the buffer, so the view must point into it.
      const std::uint64_t now = files.readBufferFills(1);
      ASSERT_GE(now, fills);
      const std::string_view buffer = files.readBuffer(1);
      // The view may end exactly where the buffer ends, hence the inclusive comparison for the
      // upper bound.
      const bool lies = line.data() >= buffer.data() &&
                        line.data() + line.size() <= buffer.data() + buffer.size();
      // A line gathered across reads is the only one apart from the buffer.
      if (now == fills) {
        ASSERT_TRUE(lies) << "line " << lines;
        ++inBuffer;
      }
      fills = now;
    }
    // Each generated line contains exactly one blank, so counting blanks gives the number of lines
    // whatever their line ends are.
    EXPECT_EQ(lines, static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), ' ')));
    // Keeps the check above from passing without testing anything. Lines average about 55 bytes,
    // so even reads of 1000 bytes hold many whole lines for each one that crosses a boundary.
    EXPECT_GT(inBuffer, lines / 2);
    const std::size_t chunk = piece == 0 ? kChunk : piece;
    // Division rounded up: a partly filled last read counts as one, and finding the end adds
    // nothing. With whole reads that makes 3 fills.
    EXPECT_EQ(fills, (bytes.size() + chunk - 1) / chunk);
  }
}

TEST(ReadLine, FileIsReadFromItsStartAfterReopening) {
  MemoryFileSystem fs;
  fs.add("IN", "A\r\nB\r\n");
  TextFiles files(fs);
  files.openForReading("IN", 3);
  std::string line;
  files.readLine(3, line);
  // Closed with "B" still unread. The reopened number must give [A][B], so neither the old
  // position nor buffered bytes may survive the close.
  files.closeFile(3);
  EXPECT_FALSE(files.isOpen(3));
  files.openForReading("IN", 3);
  EXPECT_EQ(showLines(readAll(files, 3)), "[A][B]");
}

/// The bytes a sequence of writes leaves in a file, after closeFile.
std::string written(const auto& writes) {
  MemoryFileSystem fs;
  TextFiles files(fs);
  files.openForWriting("OUT", 2);
  writes(files, 2);
  files.closeFile(2);
  // A file that was not created shows up as a marker, which tells it apart from an empty one.
  return fs.contents("OUT").value_or("<missing>");
}

TEST(WriteText, LinesEndWithCrLfAndBytesPassThrough) {
  EXPECT_EQ(written([](TextFiles& f, int n) {
              f.writeText(n, "AB");
              f.writeText(n, "C");
              f.endLine(n);
              f.endLine(n);
              // The length is passed because the text begins with a NUL. The expected total is 3 +
              // 2 + 2 + 4 + 2 = 13 bytes, and 0x1A is written like any other byte.
              f.writeText(n, std::string("\0\x80\xFF\x1A", 4));
              f.endLine(n);
            }),
            std::string("ABC\r\n\r\n\0\x80\xFF\x1A\r\n", 13));
}

TEST(WriteNumber, NumberTextThenOneBlank) {
  struct Row {
    double value;
    const char* bytes;
  };
  // A number that is not negative has a blank where the minus sign would be, and a zero before the
  // decimal point is dropped. The closing blank comes in addition, so 12 takes four bytes.
  const Row rows[] = {{0, " 0 "}, {12, " 12 "}, {-5, "-5 "}, {0.5, " .5 "}, {1e7, " 1E+07 "}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.bytes);
    EXPECT_EQ(written([&](TextFiles& f, int n) { f.writeNumber(n, row.value); }), row.bytes);
  }
}

TEST(TabTo, BlanksSoThatTheNextByteLandsInTheColumn) {
  struct Row {
    const char* before;
    Whole column;
    std::string bytes;  // after the text written before
  };
  // Columns count from 1, so eight bytes on a line put the next one in column 9 and reaching 11
  // takes two blanks. When the column is already past the target, the line is ended first and
  // target - 1 blanks follow: after 11 bytes the column is 12, so column 11 needs CR LF and ten
  // blanks.
  const Row rows[] = {
      {" Line 12345", 11, "\r\n" + std::string(10, ' ')},  // column 12: ends the line
      {" Line 10", 11, "  "},                              // column 9
      {"ABC", 4, ""},                                      // already there
      {"", 1, ""},
      {"", 5, "    "},
      {"", 0, ""},  // below 1 counts as 1
      {"", -3, ""},
      {"AB", 0, "\r\n"},
      {"AB", -3, "\r\n"},
      {"ABCDEF", 3, "\r\n  "},
      {"AB\rC", 5, "   "},  // a CR sets the column back to 1
      {"ABCDE\r", 3, "  "},
      {"AB\nC", 6, "  "},  // an LF leaves it alone
      {"AB\n", 2, "\r\n "},
      {"\r\n", 3, "  "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("«" + visible(row.before) + "» to " + std::to_string(row.column));
    // The text before is part of the expected result, so the row states only what tabTo itself
    // adds.
    EXPECT_EQ(visible(written([&](TextFiles& f, int n) {
                f.writeText(n, row.before);
                f.tabTo(n, row.column);
              })),
              visible(row.before + row.bytes));
  }
}

TEST(TabTo, ColumnFollowsEveryKindOfWrite) {
  EXPECT_EQ(visible(written([](TextFiles& f, int n) {
              f.writeNumber(n, 12);  // four bytes: column 5
              f.tabTo(n, 5);
              f.writeText(n, "X");
              f.tabTo(n, 8);
              f.endLine(n);
              f.tabTo(n, 3);
              f.tabTo(n, 3);  // the first one left the line in column 3
              f.writeText(n, "Y");
              // The "Y" in column 3 moved the column to 4, so going to column 1 must end the line.
              f.tabTo(n, 1);
            })),
            visible(" 12 X  \r\n  Y\r\n"));
}

TEST(TabTo, ColumnCountsLongTextsWithLineEnds) {
  // More than eight bytes with a CR late in the text and without any.
  EXPECT_EQ(visible(written([](TextFiles& f, int n) {
              // The CR sets the column to 1 and four digits bring it to 5, so column 7 takes two
              // blanks.
              f.writeText(n, "0123456789\r0123");
              f.tabTo(n, 7);
              f.writeText(n, "|\n");
              // The column was 7; the bar makes it 8, the LF does not move it, and twelve letters
              // make it 20. Column 22 then needs two blanks.
              f.writeText(n, "abcdefghijkl");
              f.tabTo(n, 22);
            })),
            visible("0123456789\r0123  |\nabcdefghijkl  "));
}

TEST(WriteText, LongTextsAndManyLinesAreWrittenWhole) {
  std::string expected;
  // Longer than three read chunks and not a multiple of one, so a text handed over in one call is
  // checked for a lost remainder.
  const std::string big(3 * kChunk + 17, 'b');
  const auto bytes = written([&](TextFiles& f, int n) {
    for (int i = 0; i < 40000; ++i) {
      const std::string line = "line " + std::to_string(i);
      f.writeText(n, line);
      f.endLine(n);
      expected += line + "\r\n";
    }
    f.writeText(n, big);
    f.endLine(n);
    expected += big + "\r\n";
    // Has no line end, so only the close can bring these bytes into the file.
    f.writeText(n, "tail");
    expected += "tail";
  });
  EXPECT_TRUE(bytes == expected) << "size " << bytes.size() << " against " << expected.size();
}

TEST(FileFaults, CodesOfMisusedNumbers) {
  MemoryFileSystem fs;
  fs.add("IN", "A\r\n");
  fs.add("OTHER", "B\r\n");
  TextFiles files(fs);
  files.openForReading("IN", 1);
  files.openForWriting("OUT", 2);
  std::string line;
  struct Row {
    const char* name;
    std::function<void()> operation;
    int code;
  };
  // The two wrong directions differ: writing to a file open for reading gives 54, while reading
  // one open for writing gives 75. Numbers 0 and 5 give the same 52 as a number that is not open,
  // and opening a number in use gives 55 whichever way it was opened.
  const Row rows[] = {
      {"readLine, not open", [&] { files.readLine(3, line); }, 52},
      {"atEnd, not open", [&] { files.atEnd(3); }, 52},
      {"writeText, not open", [&] { files.writeText(4, "X"); }, 52},
      {"writeNumber, not open", [&] { files.writeNumber(4, 1); }, 52},
      {"tabTo, not open", [&] { files.tabTo(4, 5); }, 52},
      {"endLine, not open", [&] { files.endLine(4); }, 52},
      {"readLine, number 0", [&] { files.readLine(0, line); }, 52},
      {"writeText, number 5", [&] { files.writeText(5, "X"); }, 52},
      {"open read, open number", [&] { files.openForReading("OTHER", 1); }, 55},
      {"open read, number open for writing", [&] { files.openForReading("OTHER", 2); }, 55},
      {"open write, open number", [&] { files.openForWriting("NEW", 1); }, 55},
      {"writeText to a file for reading", [&] { files.writeText(1, "X"); }, 54},
      {"writeNumber to a file for reading", [&] { files.writeNumber(1, 1); }, 54},
      {"tabTo in a file for reading", [&] { files.tabTo(1, 5); }, 54},
      {"endLine in a file for reading", [&] { files.endLine(1); }, 54},
      {"readLine of a file for writing", [&] { files.readLine(2, line); }, 75},
      {"atEnd of a file for writing", [&] { files.atEnd(2); }, 75},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(faultCodeOf(row.operation), row.code);
  }
  // None of those faults disturbed the open files.
  files.readLine(1, line);
  EXPECT_EQ(line, "A");
  files.writeText(2, "ok");
  files.closeAll();
  EXPECT_EQ(fs.contents("OUT"), "ok");
  // The refused opening must not create the file as a side effect.
  EXPECT_FALSE(fs.exists("NEW"));
}

TEST(FileFaults, FailedOpenLeavesTheNumberFree) {
  struct Row {
    const char* name;
    bool forWriting;
    std::string fileName;
    int code;
  };
  const Row rows[] = {
      {"missing file", false, "MISSING", 53},
      {"missing directory", false, "NODIR/X", 76},
      {"directory", false, "DIR", 70},
      {"file in a directory that exists", false, "DIR/MISSING", 53},
      {"empty name", false, "", 53},
      {"injected read fault", false, "LOCKED", 70},
      {"write into a missing directory", true, "NODIR/X", 76},
      {"write onto a directory", true, "DIR", 70},
      {"write an empty name", true, "", 53},
      {"injected write fault", true, "LOCKED", 68},
  };
  // Each row gets a fresh file system, so one failed opening cannot influence the next.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MemoryFileSystem fs;
    fs.addDirectory("DIR");
    MemoryFile& locked = fs.add("LOCKED", "L\r\n");
    // The two codes differ so that the test can tell which kind of opening was refused.
    locked.openReadFault = 70;
    locked.openWriteFault = 68;
    fs.add("GOOD", "G\r\n");
    TextFiles files(fs);
    EXPECT_EQ(faultCodeOf([&] {
                if (row.forWriting) {
                  files.openForWriting(row.fileName, 3);
                } else {
                  files.openForReading(row.fileName, 3);
                }
              }),
              row.code);
    EXPECT_FALSE(files.isOpen(3));
    std::string line;
    // After the failed opening, number 3 must behave as if it had not been touched: reads and
    // writes give 52, closing it is no fault, and it can be opened for another file.
    EXPECT_EQ(faultCodeOf([&] { files.readLine(3, line); }), 52);
    EXPECT_EQ(faultCodeOf([&] { files.writeText(3, "X"); }), 52);
    EXPECT_EQ(faultCodeOf([&] { files.closeFile(3); }), 0);
    files.openForReading("GOOD", 3);
    files.readLine(3, line);
    EXPECT_EQ(line, "G");
    EXPECT_FALSE(fs.exists("NODIR/X"));
    EXPECT_EQ(fs.contents("LOCKED"), "L\r\n");  // a refused write does not empty the file
  }
}

// A discarded output leaves the file as it was before the opening, and a new one not at all.
TEST(DiscardFile, LeavesTheOldFileOrNone) {
  MemoryFileSystem fs;
  fs.add("OLD", "old contents\r\n");
  TextFiles files(fs);
  // Opening for writing makes the old contents read as empty at once, as the next test shows, yet
  // a discard must still bring them back.
  files.openForWriting("OLD", 1);
  files.openForWriting("NEW", 2);
  files.writeLine(1, "new");
  files.writeLine(2, "new");
  files.discardFile(1);
  files.discardFile(2);
  files.discardFile(3);  // not open: nothing happens
  EXPECT_FALSE(files.isOpen(1));
  EXPECT_FALSE(files.isOpen(2));
  EXPECT_EQ(fs.contents("OLD"), "old contents\r\n");
  EXPECT_FALSE(fs.exists("NEW"));
}

TEST(OpenForWriting, EmptiesAnExistingFileEvenWithoutWrites) {
  MemoryFileSystem fs;
  fs.add("OUT", "old contents\r\n");
  TextFiles files(fs);
  files.openForWriting("OUT", 1);
  // Checked before the close: opening alone empties the file, without any write or flush.
  EXPECT_EQ(fs.contents("OUT"), "");
  files.closeFile(1);
  EXPECT_EQ(fs.contents("OUT"), "");
  files.openForWriting("NEW", 1);
  files.closeAll();
  EXPECT_EQ(fs.contents("NEW"), "");
}

TEST(CloseFile, NotOpenIsNoFailure) {
  MemoryFileSystem fs;
  fs.add("IN", "A");
  TextFiles files(fs);
  // Numbers that the writing and reading calls would refuse with 52 are accepted here without a
  // fault, negative ones included.
  for (const int number : {0, 1, 4, 5, -1}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(faultCodeOf([&] { files.closeFile(number); }), 0);
  }
  files.openForReading("IN", 1);
  files.closeFile(1);
  EXPECT_EQ(faultCodeOf([&] { files.closeFile(1); }), 0);
  EXPECT_EQ(faultCodeOf([&] { files.closeAll(); }), 0);
}

TEST(CloseFile, WritesOutEverythingWrittenSoFar) {
  MemoryFileSystem fs;
  TextFiles files(fs);
  files.openForWriting("A", 1);
  files.openForWriting("B", 2);
  files.writeText(1, "one");
  files.endLine(1);
  files.writeText(2, "two");
  files.closeFile(1);
  // Checked while number 2 is still open, so closing one file must write it out without waiting
  // for the others.
  EXPECT_EQ(fs.contents("A"), "one\r\n");
  files.closeAll();
  EXPECT_EQ(fs.contents("B"), "two");
  EXPECT_FALSE(files.isOpen(1));
  EXPECT_FALSE(files.isOpen(2));
}

/// Writes `lines` lines of `width` bytes into a file of the given capacity, stopping at the
/// first fault, then closes the file with `close`; gives every fault code seen, in order.
std::vector<int> faultsOfAFullDisk(std::size_t capacity, int lines, std::size_t width,
                                   bool closeAll, std::string* contents = nullptr) {
  MemoryFileSystem fs;
  fs.add("OUT").capacity = capacity;
  TextFiles files(fs);
  files.openForWriting("OUT", 2);
  std::vector<int> codes;
  const std::string line(width, 'w');
  // The loop ends at the first fault, so the write phase adds at most one code to the list.
  for (int i = 0; i < lines && codes.empty(); ++i) {
    const int code = faultCodeOf([&] {
      files.writeText(2, line);
      files.endLine(2);
    });
    if (code != 0) codes.push_back(code);
  }
  // Closes twice: a fault already raised by a write or by the first close must not come back on
  // the second. The closeAll after the loop checks the same once more.
  for (int i = 0; i < 2; ++i) {
    const int code = faultCodeOf([&] {
      if (closeAll) {
        files.closeAll();
      } else {
        files.closeFile(2);
      }
    });
    if (code != 0) codes.push_back(code);
  }
  const int last = faultCodeOf([&] { files.closeAll(); });
  if (last != 0) codes.push_back(last);
  EXPECT_FALSE(files.isOpen(2));
  if (contents) *contents = fs.contents("OUT").value_or("<missing>");
  return codes;
}

TEST(FullDisk, RaisesFault75ExactlyOnce) {
  struct Row {
    const char* name;
    std::size_t capacity;
    int lines;
    std::size_t width;
  };
  // A line takes its width plus 2 bytes for CR LF, so one line of 10 needs 12 and a capacity of 11
  // is one short. With lines of 1002 bytes a capacity of 1048576 is crossed in the 1047th. The
  // small cases fit in the buffer and show the fault only on closing.
  const Row rows[] = {
      {"a few bytes, buffered until closing", 5, 1, 10},
      {"one byte short", 11, 1, 10},
      {"nothing fits", 0, 3, 10},
      {"many lines, crossing in the middle", 1 << 20, 4000, 1000},
      {"one line larger than the buffer", 100, 1, 3 << 20},
  };
  for (const bool closeAll : {false, true}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (closeAll ? ", closeAll" : ", closeFile"));
      std::string contents;
      const auto codes = faultsOfAFullDisk(row.capacity, row.lines, row.width, closeAll, &contents);
      // The braces make a list with the single element 75, so a missing fault and a repeated one
      // both fail.
      EXPECT_EQ(codes, std::vector<int>{75});
      EXPECT_LE(contents.size(), row.capacity);
    }
  }
}

// An entry written in one call of its parts, against the same parts one call each: the bytes,
// the entry at which a full disk shows, and the fault must be the same.
TEST(WriteLineOfParts, DoesWhatWritingEachPartDoes) {
  // What one run leaves behind. failedEntry stays -1 when no entry failed, also when the fault
  // came only from closing.
  struct Outcome {
    std::string contents;
    int failedEntry = -1;
    int code = 0;
    bool operator==(const Outcome&) const = default;
  };
  auto write = [](std::size_t capacity, bool inParts) {
    MemoryFileSystem fs;
    fs.add("OUT").capacity = capacity;
    TextFiles files(fs);
    files.openForWriting("OUT", 2);
    Outcome outcome;
    for (int entry = 0; entry < 3000 && outcome.code == 0; ++entry) {
      // Entries of many sizes; now and then one part larger than the buffer.
      const std::string number = std::to_string(entry);
      // Every 97th entry, starting with entry 0, has a statement of 307200 bytes; the others have
      // 20 to 169. The 31 large ones add up to about 9 MiB.
      const std::string statement(entry % 97 == 0 ? (300 << 10) : 20 + entry % 150, 'S');
      outcome.code = faultCodeOf([&] {
        if (inParts) {
          files.writeLineOfParts(2, {" Line ", number, " --  ", statement, " -- reason"});
        } else {
          files.writeText(2, " Line ");
          files.writeText(2, number);
          files.writeText(2, " --  ");
          files.writeText(2, statement);
          files.writeLine(2, " -- reason");
        }
        // The next entry then starts after two blanks. If either way of writing left a wrong
        // column behind, the padding would differ and so would the contents.
        files.tabTo(2, 3);  // the column after the entry is 1
      });
      if (outcome.code != 0) outcome.failedEntry = entry;
    }
    const int closing = faultCodeOf([&] { files.closeAll(); });
    // A fault from closing counts only if no entry failed, so the first fault is the one kept.
    if (outcome.code == 0) outcome.code = closing;
    outcome.contents = fs.contents("OUT").value_or("<missing>");
    return outcome;
  };
  // From a disk that takes nothing, through 300000 bytes, which is less than the first statement
  // alone, up to 64 MiB, which holds the whole output of about 9 MiB.
  for (const std::size_t capacity :
       {std::size_t{0}, std::size_t{100}, std::size_t{300000}, std::size_t{1} << 20,
        std::size_t{5} << 20, std::size_t{64} << 20}) {
    SCOPED_TRACE("capacity " + std::to_string(capacity));
    const Outcome parts = write(capacity, true);
    const Outcome single = write(capacity, false);
    EXPECT_EQ(parts.failedEntry, single.failedEntry);
    EXPECT_EQ(parts.code, single.code);
    EXPECT_TRUE(parts.contents == single.contents)
        << parts.contents.size() << " against " << single.contents.size();
  }
}

TEST(FullDisk, ExactlyFullIsNoFailure) {
  std::string contents;
  // Ten bytes and CR LF fill the 12 bytes exactly; the limit is passed only by a byte beyond the
  // capacity.
  EXPECT_EQ(faultsOfAFullDisk(12, 1, 10, false, &contents), std::vector<int>{});
  EXPECT_EQ(contents, std::string(10, 'w') + "\r\n");
}

TEST(CloseAll, FailingCloseRaisesOnceAndTheNextCallClosesTheRest) {
  MemoryFileSystem fs;
  fs.add("B").failOnClose = true;
  TextFiles files(fs);
  files.openForWriting("A", 1);
  files.openForWriting("B", 2);
  files.openForWriting("C", 3);
  fs.add("IN", "x");
  files.openForReading("IN", 4);
  for (const int n : {1, 2, 3}) files.writeText(n, "text");
  // The fault from "B" leaves closeAll early. Numbers 1 and 2 must be closed by then; 3 and 4 are
  // checked only after the second call, which finishes the work.
  EXPECT_EQ(faultCodeOf([&] { files.closeAll(); }), 75);
  EXPECT_FALSE(files.isOpen(1));
  EXPECT_FALSE(files.isOpen(2));
  EXPECT_EQ(faultCodeOf([&] { files.closeAll(); }), 0);
  for (const int n : {1, 2, 3, 4}) EXPECT_FALSE(files.isOpen(n)) << n;
  EXPECT_EQ(fs.contents("A"), "text");
  EXPECT_EQ(fs.contents("C"), "text");
}

TEST(CloseAll, TwoFailingClosesAreBothRaised) {
  MemoryFileSystem fs;
  fs.add("A").failOnClose = true;
  fs.add("C").failOnClose = true;
  TextFiles files(fs);
  files.openForWriting("A", 1);
  files.openForWriting("B", 2);
  files.openForWriting("C", 3);
  // Each call raises one fault: the first for "A", the second for "C", and the third finds nothing
  // left to close. A caller that wants every file closed has to repeat the call until it gives no
  // fault.
  EXPECT_EQ(faultCodeOf([&] { files.closeAll(); }), 75);
  EXPECT_EQ(faultCodeOf([&] { files.closeAll(); }), 75);
  EXPECT_EQ(faultCodeOf([&] { files.closeAll(); }), 0);
  for (const int n : {1, 2, 3}) EXPECT_FALSE(files.isOpen(n)) << n;
}

TEST(CloseFile, FailingCloseRaisesFault75AndFreesTheNumber) {
  MemoryFileSystem fs;
  fs.add("OUT").failOnClose = true;
  TextFiles files(fs);
  files.openForWriting("OUT", 1);
  files.writeText(1, "x");
  // The number is released even though its close failed, so a second close is silent and a write
  // gives 52.
  EXPECT_EQ(faultCodeOf([&] { files.closeFile(1); }), 75);
  EXPECT_FALSE(files.isOpen(1));
  EXPECT_EQ(faultCodeOf([&] { files.closeFile(1); }), 0);
  EXPECT_EQ(faultCodeOf([&] { files.writeText(1, "x"); }), 52);
}

/// A file system of one output file that keeps its bytes and the size of every write.
class RecordingFileSystem final : public FileSystem {
 public:
  // Shared by the outputs of this file system: a second opening would append to the same bytes and
  // sizes instead of starting anew.
  std::string contents;
  std::vector<std::size_t> writes;

  std::unique_ptr<InputStream> openRead(const std::string&, ReadableKinds) override {
    throw Fault(fault_code::kFileNotFound);
  }
  std::unique_ptr<OutputStream> openWrite(const std::string&) override {
    return std::make_unique<Output>(*this);
  }
  std::optional<FileIdentity> identify(const std::string&) override { return std::nullopt; }
  std::string absolutePath(const std::string& name) override { return "/" + name; }
  std::string lexicalPath(const std::string& name) override { return "/" + name; }
  NameKind nameKind(const std::string&) override { return NameKind::kMissing; }

 private:
  class Output final : public OutputStream {
   public:
    explicit Output(RecordingFileSystem& fs) : fs_(fs) {}
    void write(const char* data, std::size_t size) override {
      fs_.contents.append(data, size);
      fs_.writes.push_back(size);
    }
    void close() override {}

   private:
    // The recorded data lives in the file system, so it can still be inspected after the stream is
    // closed and gone.
    RecordingFileSystem& fs_;
  };
};

// Whatever the lengths of the lines and however they are written, the buffer goes to the file
// full: every write but the last is of the buffer's size.
TEST(WriteText, EveryWriteButTheLastIsOfAWholeBuffer) {
  constexpr std::size_t kBuffer = TextFiles::kWriteChunk;
  RecordingFileSystem fs;
  TextFiles files(fs);
  files.openForWriting("OUT", 1);
  std::string expected;
  // Running past five buffers by at least 777 bytes guarantees five full writes and a shorter
  // rest. The changing text lengths let buffer ends fall at different places within a line.
  for (int i = 0; expected.size() < 5 * kBuffer + 777; ++i) {
    const std::string text =
        std::to_string(i) + std::string(static_cast<std::size_t>(i % 211), 'T');
    // The three ways of writing a line take turns on the same buffer, so a flush made too early by
    // one of them shows up as a short write.
    switch (i % 3) {
      case 1:
        files.writeText(1, text);
        files.endLine(1);
        break;
      case 2:
        files.writeLineOfParts(1, {"Line ", text, " -- ", "entry"});
        // The leading part is added here; the text, the trailing parts and the line end are added
        // after the switch, which keeps the expected bytes in the order written.
        expected += "Line ";
        break;
      default:
        files.writeLine(1, text);
        break;
    }
    expected += text + (i % 3 == 2 ? " -- entry" : "") + "\r\n";
  }
  files.closeFile(1);
  EXPECT_TRUE(fs.contents == expected)
      << fs.contents.size() << " bytes, " << expected.size() << " expected";
  // Stops the test if too few writes were recorded, since the loop below would then check little
  // or nothing.
  ASSERT_GE(fs.writes.size(), 6u);
  // Written as w + 1 < size to leave out the last write, which carries whatever remained at the
  // close.
  for (std::size_t w = 0; w + 1 < fs.writes.size(); ++w) {
    EXPECT_EQ(fs.writes[w], kBuffer) << "write " << w;
  }
}

}  // namespace
}  // namespace rivlet
