#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "primitives/platform.h"
#include "primitives/text.h"

namespace rivlet {

/// The converter's console. A line end is LF. The cursor is never queried: moving to column 1
/// is a CR, so the progress display always lands on the row the cursor stands on.
/// Output is buffered; on a terminal it is shown at most about 30 times a second.
/// Only a terminal gets the progress display: in a pipe or a log its numbers, each written
/// over the one before, would make one endless line.
class Console {
 public:
  Console(ConsoleDevice& device, Clock& clock);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  /// Writes at the cursor, no line end.
  void consoleWrite(std::string_view text);
  /// Ends the current console line.
  void consoleEndLine();
  /// Puts the cursor in `column` of the row it stands on; `row` cannot be honoured on a
  /// console whose cursor is not addressable and only names the row meant.
  void consoleMoveTo(Whole row, Whole column);
  /// `consoleMoveTo(row, 1)` then `consoleWrite(text)`, for a `text` without CR or LF: the
  /// progress display of every line. Nothing on a console that is not a terminal.
  void showAtLineStart(std::string_view text) {
    if (!interactive_) return;
    append("\r");
    append(text);
    column_ = 1 + static_cast<Whole>(text.size());
  }
  /// True on a terminal, where `showAtLineStart` writes.
  bool showsProgress() const { return interactive_; }
  /// Blanks up to `column`; a column already passed ends the line first.
  void tabTo(Whole column);
  /// `consoleWrite` then `consoleEndLine`.
  void printLine(std::string_view text);
  /// `printLine` of a file's text: on a terminal its control bytes (below 32, and 127) are
  /// shown in caret notation (ESC as ^[, DEL as ^?), so that a downloaded listing cannot
  /// drive the user's terminal; elsewhere every byte as read.
  void printFileLine(std::string_view text);
  /// Hands everything buffered to the device.
  void flush();

 private:
  static constexpr std::size_t kBufferLimit = 1 << 16;

  // Every progress number passes through here: the common case stays inline.
  void append(std::string_view bytes) {
    if (bytes.size() > kBufferLimit - used_) {
      appendLong(bytes);
      return;
    }
    if (!bytes.empty()) std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    if (used_ >= kBufferLimit || interactive_) afterAppend();
  }
  // Bytes that do not fit behind what is buffered: that goes first, then they do.
  void appendLong(std::string_view bytes);
  void afterAppend();

  ConsoleDevice& device_;
  Clock& clock_;
  std::unique_ptr<char[]> buffer_;  // kBufferLimit bytes, `used_` of them waiting
  std::size_t used_ = 0;
  Whole column_ = 1;
  bool interactive_;
  std::int64_t lastFlush_ = 0;
};

}  // namespace rivlet
