#include "primitives/text_files.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "primitives/fault.h"
#include "primitives/number.h"
#include "scan/byte_search.h"

namespace rivlet {

namespace {

constexpr char kCR = 13;
constexpr char kLF = 10;
constexpr char kEndOfData = 26;

}  // namespace

struct TextFiles::OpenFile {
  bool forWriting = false;
  std::string name;  // as opened: the name a system failure on the file is told by

  // Reading.
  std::unique_ptr<InputStream> input;
  std::vector<char> buffer;  // kReadChunk bytes to read into
  std::size_t position = 0;
  std::size_t filled = 0;
  bool dataEnded = false;  // a 0x1A was reached: nothing after it is ever delivered
  std::uint64_t fills = 0;
  std::string carried;      // a line that does not lie whole in the buffer
  bool inputEnded = false;  // the stream gave its last byte

  // Writing.
  std::unique_ptr<OutputStream> output;
  std::unique_ptr<char[]> pending;  // kWriteChunk bytes
  std::size_t pendingSize = 0;
  Whole column = 1;
  bool failed = false;

  // The index of the first CR, LF or 0x1A at or after `position`, or `filled`. Every byte of
  // the listing is first looked at here.
  std::size_t lineEnd() const {
    return position + scan::findFirstOf(buffer.data() + position, filled - position,
                                        std::array<char, 3>{kCR, kLF, kEndOfData});
  }

  // Makes a byte available at `position`; false at the end of the data.
  bool fill() {
    if (dataEnded) return false;
    if (position < filled) return true;
    if (inputEnded) return false;
    position = 0;
    filled = read(buffer.data(), kReadChunk);
    if (filled == 0) {
      inputEnded = true;
      return false;
    }
    ++fills;
    return true;
  }

  std::size_t read(char* into, std::size_t size) {
    try {
      return input->read(into, size);
    } catch (const Fault& fault) {
      throw fault.on(name);
    }
  }

  bool atEnd() {
    if (!fill()) return true;
    if (buffer[position] == kEndOfData) {
      dataEnded = true;
      return true;
    }
    return false;
  }

  void flushPending() {
    if (pendingSize == 0) return;
    try {
      output->write(pending.get(), pendingSize);
    } catch (const Fault& fault) {
      failed = true;
      pendingSize = 0;
      throw fault.on(name);
    }
    pendingSize = 0;
  }

  void append(std::string_view text) {
    if (failed) throw Fault(fault_code::kAccessError);
    if (pendingSize + text.size() > kWriteChunk) {
      if (text.size() > kWriteChunk) {
        // Longer than the buffer: what is buffered goes first, then the text at once.
        flushPending();
        try {
          output->write(text.data(), text.size());
        } catch (const Fault& fault) {
          failed = true;
          throw fault.on(name);
        }
        return;
      }
      // The buffer is handed over full: every write is then of the same size, at a multiple of
      // it in the file, which the file system takes into its cache in the largest pieces.
      const std::size_t part = kWriteChunk - pendingSize;
      std::memcpy(pending.get() + pendingSize, text.data(), part);
      pendingSize = kWriteChunk;
      flushPending();
      text.remove_prefix(part);
    }
    if (!text.empty()) std::memcpy(pending.get() + pendingSize, text.data(), text.size());
    pendingSize += text.size();
  }

  void trackColumn(std::string_view text) {
    if (!holdsLineEnd(text)) {
      column += static_cast<Whole>(text.size());
      return;
    }
    for (const char c : text) {
      if (c == kCR) {
        column = 1;
      } else if (c != kLF) {
        ++column;
      }
    }
  }
};

TextFiles::TextFiles(FileSystem& fileSystem) : fileSystem_(fileSystem) {}

TextFiles::~TextFiles() {
  // Files are closed by the run's common end; whatever is left here belongs to a run that
  // did not get there.
  abandonAll();
}

bool TextFiles::isOpen(int number) const {
  return number >= 1 && number <= kHighestNumber && files_[number] != nullptr;
}

void TextFiles::checkFree(int number) const {
  if (number < 1 || number > kHighestNumber) throw Fault(fault_code::kFileNotOpen);
  if (files_[number]) throw Fault(fault_code::kFileAlreadyOpen);
}

TextFiles::OpenFile& TextFiles::openFile(int number) {
  if (!isOpen(number)) throw Fault(fault_code::kFileNotOpen);
  return *files_[number];
}

TextFiles::OpenFile& TextFiles::readable(int number) {
  OpenFile& file = openFile(number);
  if (file.forWriting) throw Fault(fault_code::kAccessError);
  return file;
}

TextFiles::OpenFile& TextFiles::writable(int number) {
  OpenFile& file = openFile(number);
  if (!file.forWriting) throw Fault(fault_code::kBadFileMode);
  return file;
}

void TextFiles::openForReading(const std::string& name, int number, ReadableKinds kinds) {
  checkFree(number);
  auto file = std::make_unique<OpenFile>();
  file->name = name;
  try {
    file->input = fileSystem_.openRead(name, kinds);
  } catch (const Fault& fault) {
    throw fault.on(name);
  }
  file->buffer.resize(kReadChunk);
  files_[number] = std::move(file);
}

void TextFiles::openForWriting(const std::string& name, int number) {
  checkFree(number);
  auto file = std::make_unique<OpenFile>();
  file->forWriting = true;
  file->name = name;
  try {
    file->output = fileSystem_.openWrite(name);
  } catch (const Fault& fault) {
    throw fault.on(name);
  }
  file->pending = std::make_unique_for_overwrite<char[]>(kWriteChunk);
  files_[number] = std::move(file);
}

bool TextFiles::atEnd(int number) { return readable(number).atEnd(); }

std::string_view TextFiles::readBuffer(int number) {
  const OpenFile& file = readable(number);
  return {file.buffer.data(), file.filled};
}

std::uint64_t TextFiles::readBufferFills(int number) const {
  if (!isOpen(number) || files_[number]->forWriting) return 0;
  return files_[number]->fills;
}

std::string_view TextFiles::peekStart(int number, std::size_t size) {
  OpenFile& file = readable(number);
  size = std::min(size, kReadChunk);
  // A pipe hands over what it has: the look reads until it has enough or the input ends.
  while (file.filled < size && !file.inputEnded && file.position == 0) {
    const std::size_t read =
        file.read(file.buffer.data() + file.filled, kReadChunk - file.filled);
    if (read == 0) {
      file.inputEnded = true;
      break;
    }
    if (file.filled == 0) ++file.fills;
    file.filled += read;
  }
  return {file.buffer.data(), std::min(file.filled, size)};
}

bool TextFiles::skipStart(int number, std::string_view prefix) {
  if (!peekStart(number, prefix.size()).starts_with(prefix)) return false;
  readable(number).position = prefix.size();
  return true;
}

void TextFiles::readLine(int number, std::string& line) {
  line.clear();  // past the end the result is the empty text
  line.assign(readLineView(number));
}

std::string_view TextFiles::readLineView(int number) {
  std::string_view line;
  if (!readLineViewIfAny(number, line)) throw Fault(fault_code::kReadPastEnd);
  return line;
}

namespace {

// Adds bytes to a line gathered across reads, never past the longest line, and so that its
// room never grows far past that either.
void gather(std::string& line, const char* begin, const char* end) {
  const auto size = static_cast<std::size_t>(end - begin);
  if (size > TextFiles::kLongestLine - line.size()) throw LineTooLong();
  if (line.size() + size > line.capacity()) {
    line.reserve(std::min(TextFiles::kLongestLine,
                          std::max(line.size() + size, 2 * line.capacity())));
  }
  line.append(begin, end);
}

}  // namespace

bool TextFiles::readLineViewIfAny(int number, std::string_view& result) {
  OpenFile& file = readable(number);
  if (file.atEnd()) return false;
  const char* begin = file.buffer.data() + file.position;
  const char* end = file.buffer.data() + file.filled;
  const char* stop = file.buffer.data() + file.lineEnd();
  // The common case: the line and the byte after its line end are in the buffer.
  if (end - stop >= 2) {
    file.position += static_cast<std::size_t>(stop - begin) + 1;
    const char c = *stop;
    if (c == kEndOfData) {
      file.dataEnded = true;
      --file.position;
    } else if (stop[1] == (c == kCR ? kLF : kCR)) {
      ++file.position;
    }
    result = {begin, static_cast<std::size_t>(stop - begin)};
    return true;
  }
  // Refilling the buffer would overwrite the line, so it is gathered apart.
  std::string& line = file.carried;
  line.clear();
  auto delivered = [&] { return std::string_view(line); };
  for (;;) {
    gather(line, begin, stop);
    file.position += static_cast<std::size_t>(stop - begin);
    if (stop == end) {
      if (!file.fill()) {
        result = delivered();  // the last line needs no line end
        return true;
      }
      begin = file.buffer.data() + file.position;
      end = file.buffer.data() + file.filled;
      stop = file.buffer.data() + file.lineEnd();
      continue;
    }
    const char c = *stop;
    if (c == kEndOfData) {
      file.dataEnded = true;
      result = delivered();
      return true;
    }
    ++file.position;
    // A line end is one byte, or the pair of CR and LF in either order; never a third byte.
    const char partner = c == kCR ? kLF : kCR;
    if (file.fill() && file.buffer[file.position] == partner) ++file.position;
    result = delivered();
    return true;
  }
}

void TextFiles::writeText(int number, std::string_view text) {
  OpenFile& file = writable(number);
  file.append(text);
  file.trackColumn(text);
}

void TextFiles::writeNumber(int number, double value) {
  Text text = numberText(value);
  text += ' ';
  writeText(number, text);
}

void TextFiles::tabTo(int number, Whole column) {
  OpenFile& file = writable(number);
  if (column < 1) column = 1;
  if (column < file.column) {
    endLine(number);
    writeText(number, repeatChar(column - 1, ' '));
  } else if (column > file.column) {
    writeText(number, repeatChar(column - file.column, ' '));
  }
}

void TextFiles::writeLine(int number, std::string_view text) {
  OpenFile& file = writable(number);
  file.append(text);
  file.append("\r\n");
  file.column = 1;  // whatever the text held, the line end brings the column back to 1
}

void TextFiles::writeLineOfParts(int number, std::initializer_list<std::string_view> parts) {
  const std::string_view* last = parts.end() - 1;
  for (const std::string_view* part = parts.begin(); part != last; ++part) {
    writeText(number, *part);
  }
  writeLine(number, *last);
}

void TextFiles::endLine(int number) {
  OpenFile& file = writable(number);
  file.append("\r\n");
  file.column = 1;
}

void TextFiles::flush(int number) {
  OpenFile& file = writable(number);
  if (!file.failed) file.flushPending();
}

void TextFiles::closeFile(int number) {
  if (!isOpen(number)) return;
  std::unique_ptr<OpenFile> file = std::move(files_[number]);
  if (!file->forWriting) return;
  if (file->failed) {
    // The failure was raised when it happened; what could not be written is gone.
    try {
      file->output->close();
    } catch (const Fault&) {
    }
    return;
  }
  try {
    file->flushPending();
  } catch (const Fault&) {
    try {
      file->output->close();
    } catch (const Fault&) {
    }
    throw;
  }
  try {
    file->output->close();
  } catch (const Fault& fault) {
    throw fault.on(file->name);
  }
}

void TextFiles::discardFile(int number) {
  if (!isOpen(number)) return;
  std::unique_ptr<OpenFile> file = std::move(files_[number]);
  if (file->forWriting) file->output->discard();
}

void TextFiles::closeAll() {
  for (int number = 1; number <= kHighestNumber; ++number) closeFile(number);
}

void TextFiles::closeTogether(std::initializer_list<int> numbers) {
  std::vector<OutputStream*> outputs;
  std::vector<const OpenFile*> placed;
  for (const int number : numbers) {
    if (!isOpen(number) || !files_[number]->forWriting) continue;
    OpenFile& file = *files_[number];
    // Written out first: a full disk keeps every file from its place.
    if (file.failed) throw Fault(fault_code::kAccessError);
    file.flushPending();
    outputs.push_back(file.output.get());
    placed.push_back(&file);
  }
  std::size_t failing = 0;
  try {
    fileSystem_.closeTogether(outputs, failing);
  } catch (const Fault& fault) {
    if (failing < placed.size()) throw fault.on(placed[failing]->name);
    throw;
  }
  for (const int number : numbers) {
    if (isOpen(number) && files_[number]->forWriting) files_[number].reset();
  }
}

void TextFiles::abandonAll() {
  for (auto& file : files_) {
    if (!file) continue;
    const std::unique_ptr<OpenFile> closing = std::move(file);
    if (!closing->forWriting) continue;
    if (!closing->failed) {
      try {
        closing->flushPending();
      } catch (const Fault&) {
      }
    }
    closing->output->abandon();
  }
}

}  // namespace rivlet
