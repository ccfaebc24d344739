/*
 * Buffers console output and tracks the cursor column, counted from 1, so that tabs and moves need
 * no answer from the device. The buffer is written out when full and on destruction; on an
 * interactive device it also goes out once an interval has passed since the last flush.
 */
#include "primitives/console.h"

#include <string>

namespace rivlet {

namespace {

constexpr std::int64_t kTerminalIntervalMs = 33;

}  // namespace

Console::Console(ConsoleDevice& device, Clock& clock)
    : device_(device), clock_(clock), interactive_(device.interactive()) {
  if (interactive_) lastFlush_ = clock_.milliseconds();
  buffer_ = std::make_unique_for_overwrite<char[]>(kBufferLimit);
}

Console::~Console() { flush(); }

void Console::appendLong(std::string_view bytes) {
  // Flushing first keeps earlier bytes ahead of these; a text that would fill the buffer alone
  // then bypasses it.
  flush();
  if (bytes.size() >= kBufferLimit) {
    device_.write(bytes);
    if (interactive_) lastFlush_ = clock_.milliseconds();
    return;
  }
  append(bytes);
}

void Console::afterAppend() {
  if (used_ >= kBufferLimit) {
    flush();
  } else if (interactive_) {
    // No timer runs here: the interval is checked only when this method is called.
    const std::int64_t now = clock_.milliseconds();
    if (now - lastFlush_ >= kTerminalIntervalMs) flush();
  }
}

void Console::flush() {
  if (used_ == 0) return;
  device_.write(std::string_view(buffer_.get(), used_));
  used_ = 0;
  if (interactive_) lastFlush_ = clock_.milliseconds();
}

void Console::consoleWrite(std::string_view text) {
  append(text);
  if (!holdsLineEnd(text)) {
    column_ += static_cast<Whole>(text.size());
    return;
  }
  for (const char c : text) {
    if (c == '\n' || c == '\r') {
      column_ = 1;
    } else {
      ++column_;
    }
  }
}

void Console::consoleEndLine() {
  append("\n");
  column_ = 1;
}

void Console::consoleMoveTo(Whole /*row*/, Whole column) {
  if (column < 1) column = 1;
  append("\r");
  if (column > 1) {
    // Cursor forward, which leaves what stands on the row as it is.
    append("\x1b[" + std::to_string(column - 1) + "C");
  }
  column_ = column;
}

void Console::tabTo(Whole column) {
  if (column < 1) column = 1;
  // A column already passed is reached on a new line: from column 10, tabTo(5) ends the line and
  // writes 4 blanks.
  if (column < column_) {
    consoleEndLine();
    consoleWrite(repeatChar(column - 1, ' '));
  } else if (column > column_) {
    consoleWrite(repeatChar(column - column_, ' '));
  }
}

void Console::printLine(std::string_view text) {
  consoleWrite(text);
  consoleEndLine();
}

void Console::printFileLine(std::string_view text) {
  if (!interactive_) {
    printLine(text);
    return;
  }
  auto isControl = [](char c) {
    const auto code = static_cast<unsigned char>(c);
    return code < 32 || code == 127;
  };
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    if (isControl(c)) {
      shown += '^';
      // Code 9 becomes ^I (9 + 64 = 73) and 127 becomes ^?, so control bytes show instead of
      // acting on the terminal.
      shown += static_cast<char>(c == 127 ? '?' : c + 64);
    } else {
      shown += c;
    }
  }
  printLine(shown);
}

}  // namespace rivlet
