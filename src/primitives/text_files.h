#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "primitives/platform.h"
#include "primitives/text.h"

namespace rivlet {

/// The converter's numbered text files (1 to 4). Lines are read up to CR, LF, CR LF or LF CR;
/// a byte 0x1A ends a file's data; every line written ends with CR LF. Output is buffered and
/// written a whole buffer at a time (but for a text longer than the buffer, and the last); a
/// failing write is raised as fault 75 where it happens or when the file is closed.
class TextFiles {
 public:
  static constexpr int kHighestNumber = 4;
  /// The most bytes one read takes from a file, and the bytes a file written to holds before
  /// they are handed to it.
  static constexpr std::size_t kReadChunk = 1 << 18;
  static constexpr std::size_t kWriteChunk = 1 << 18;
  /// The longest line read: a file that never ends its line (a device of zeros, a binary file)
  /// must not take all memory.
  static constexpr std::size_t kLongestLine = std::size_t{16} << 20;
  static_assert(kLongestLine >= kReadChunk, "a line that lies in the read buffer is never too long");

  explicit TextFiles(FileSystem& fileSystem);
  ~TextFiles();
  TextFiles(const TextFiles&) = delete;
  TextFiles& operator=(const TextFiles&) = delete;

  /// Faults 53, 55, 68, 70, 75, 76. A file whose first byte is 0x1A is at its end at once.
  void openForReading(const std::string& name, int number,
                      ReadableKinds kinds = ReadableKinds::kAny);
  /// Creates or empties the file. Faults as for reading, but a missing file is no failure.
  void openForWriting(const std::string& name, int number);

  /// The next line without its line end, into `line`; fault 62 when no data is left. A line
  /// longer than `kLongestLine` raises `LineTooLong` (every read of a line does).
  void readLine(int number, std::string& line);
  /// The same line as a view that stays valid until the next call on that file (`atEnd`
  /// included) or its closing: most lines lie whole in the read buffer and are never copied.
  std::string_view readLineView(int number);
  /// `atEnd`, then, when a line is left, `readLineView` of it into `line`: true when one was.
  bool readLineViewIfAny(int number, std::string_view& line);
  /// The first bytes of a file open for reading, as stored, before any line is read from it:
  /// `size` of them (at most `kReadChunk`), fewer only when the file holds fewer. Lines are
  /// then read from its first byte, as without the look.
  std::string_view peekStart(int number, std::size_t size);
  /// Before any line is read: when the file begins with `prefix`, its lines are read from
  /// the byte after it. True when it did.
  bool skipStart(int number, std::string_view prefix);
  /// True when no line is left to read.
  bool atEnd(int number);
  /// What the read buffer of a file open for reading holds of its input; the lines read (but
  /// one gathered across reads) are views into it until `readBufferFills` changes, when other
  /// bytes take its place.
  std::string_view readBuffer(int number);
  /// How many times the read buffer has been filled; 0 for a file not open for reading.
  std::uint64_t readBufferFills(int number) const;

  void writeText(int number, std::string_view text);
  /// `numberText` of the value, then one blank.
  void writeNumber(int number, double value);
  /// Blanks so that the next byte lands in `column`; a column already passed ends the line.
  void tabTo(int number, Whole column);
  void endLine(int number);
  /// `writeText` then `endLine`.
  void writeLine(int number, std::string_view text);
  /// `writeText` of each part but the last, then `writeLine` of the last.
  void writeLineOfParts(int number, std::initializer_list<std::string_view> parts);

  /// Writes out what is buffered for the file; fault 75 when that fails (once: a file whose
  /// output has failed before is not written again).
  void flush(int number);
  /// Closes the file, writing out what is buffered; nothing happens when it is not open.
  /// A file whose output has failed before is closed without a second fault.
  void closeFile(int number);
  /// Closes the file without putting what was written in place: the file under its name stays
  /// as it was before the opening, where the file system can keep it so. Never fails.
  void discardFile(int number);
  /// Closes every open file. On a failure the fault is raised at once and the files after it
  /// stay open, so that a second failure is not lost either: call again until it returns.
  void closeAll();
  /// Closes the files open for writing among `numbers`, writing out what is buffered, and
  /// puts them in place as one step (numbers not open are passed over). On a fault every one
  /// of them stays open for `abandonAll`.
  void closeTogether(std::initializer_list<int> numbers);
  /// Closes every open file of a run that failed: what is buffered is written where it can
  /// be, without a fault; a file written to keeps its old bytes where one stood, and a new
  /// name gets what was written (see `OutputStream::abandon`). Never fails.
  void abandonAll();

  bool isOpen(int number) const;

 private:
  struct OpenFile;
  OpenFile& writable(int number);
  OpenFile& readable(int number);
  OpenFile& openFile(int number);
  void checkFree(int number) const;

  FileSystem& fileSystem_;
  std::array<std::unique_ptr<OpenFile>, kHighestNumber + 1> files_;
};

}  // namespace rivlet
