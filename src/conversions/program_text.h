#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "primitives/number.h"
#include "primitives/text.h"

namespace rivlet {

/// What a byte of program text is. The dispatch and the conversions search only code; the bytes
/// of strings, remarks and data items are written out exactly as they stand. Of the code, only
/// the digits the programmer wrote are looked up as addresses.
enum class ByteKind : char {
  kCode = 'c',       // program text as the programmer wrote it (copied or not)
  kGenerated = 'g',  // program text a conversion wrote: LOCATE's figures, the HIMEM expression
  kReplaced = 'r',   // an address the translation wrote in place of the programmer's number
  kString = 's',
  kRemark = 'm',
  kData = 'd',
};

constexpr bool isCodeKind(ByteKind kind) {
  return kind == ByteKind::kCode || kind == ByteKind::kGenerated || kind == ByteKind::kReplaced;
}

/// The byte that stands for every byte that is not code in a code view: no search looks for it.
inline constexpr char kNotCode = '\0';

/// Program text (a line or a statement of one) with the kind of each byte and its code view, the
/// text with every byte that is not code made `kNotCode`: searching the code view finds only
/// code, at the places the text has. A view into a `ProgramText` or a line's `LineCode`; all
/// three have the same length.
class ProgramView {
 public:
  ProgramView() = default;
  ProgramView(std::string_view text, std::string_view code, std::string_view kinds)
      : text_(text), code_(code), kinds_(kinds) {}

  std::string_view text() const { return text_; }
  std::string_view code() const { return code_; }
  std::string_view kinds() const { return kinds_; }
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  ByteKind kindAt(std::size_t i) const { return static_cast<ByteKind>(kinds_[i]); }
  /// True when every byte from `at` on for `count` is code.
  bool allCode(std::size_t at, std::size_t count) const {
    for (const char kind : kinds_.substr(at, count)) {
      if (!isCodeKind(static_cast<ByteKind>(kind))) return false;
    }
    return true;
  }
  /// Where the remark that ends the statement begins, its apostrophe or its REM included;
  /// `size()` when there is none.
  std::size_t remarkStart() const;
  /// The first comma of code from `from` on that stands outside parentheses: the depth is 0 at
  /// `from`, each "(" of code adds one, each ")" of code takes one away but never below 0.
  /// `size()` when there is none. Parentheses and commas of strings, remarks and data items
  /// do not count.
  std::size_t commaOutsideParentheses(std::size_t from) const;
  /// The ")" of code that closes a "(" standing just before `from`, depth counted in code as
  /// for `commaOutsideParentheses`; `size()` when there is none.
  std::size_t closingParenthesis(std::size_t from) const;
  ProgramView substr(std::size_t at, std::size_t count = std::string_view::npos) const {
    return {text_.substr(at, count), code_.substr(at, count), kinds_.substr(at, count)};
  }

 private:
  std::string_view text_;
  std::string_view code_;
  std::string_view kinds_;
};

/// Program text that owns its bytes: the statement the dispatch hands from conversion to
/// conversion, and the one a conversion writes. Its text, kinds and code view grow together.
class ProgramText {
 public:
  ProgramView view() const { return {text(), column(1), column(2)}; }
  std::string_view text() const { return column(0); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  void clear() { size_ = 0; }
  /// Copies the bytes of `from` with their kinds; `from` may be a view of this text.
  void append(ProgramView from) {
    const std::size_t count = from.size();
    if (count == 0) return;
    // The old storage lives until the copy is made, in case `from` is a view of it.
    const std::unique_ptr<char[]> old = count > room_ - size_ ? grow(count) : nullptr;
    std::memcpy(at(0), from.text().data(), count);
    std::memcpy(at(1), from.code().data(), count);
    std::memcpy(at(2), from.kinds().data(), count);
    size_ += count;
  }
  /// Program text of a conversion's own.
  void appendGenerated(std::string_view text) { appendAs(text, ByteKind::kGenerated); }
  /// `appendBareNumber` of `x`, as program text of a conversion's own.
  void appendGeneratedNumber(double x);
  /// Program text of a conversion's own that `write(Text&)` appends to an empty text: several
  /// pieces at the cost of one.
  template <typename Write>
  void appendGeneratedBy(Write write) {
    written_.clear();
    write(written_);
    appendAs(written_, ByteKind::kGenerated);
  }
  /// `appendBareNumber` of `address`, as an address the translation wrote in place of a number.
  void appendReplacedNumber(double address);

  void swap(ProgramText& other) noexcept {
    bytes_.swap(other.bytes_);
    std::swap(size_, other.size_);
    std::swap(room_, other.room_);
  }

 private:
  // Inline, so that a conversion's constant text is copied in a few moves of a known size.
  void appendAs(std::string_view text, ByteKind kind) {
    const std::size_t count = text.size();
    if (count == 0) return;
    const std::unique_ptr<char[]> old = count > room_ - size_ ? grow(count) : nullptr;
    std::memcpy(at(0), text.data(), count);
    std::memcpy(at(1), text.data(), count);
    std::memset(at(2), static_cast<char>(kind), count);
    size_ += count;
  }
  void appendNumberAs(double x, ByteKind kind);
  // Makes room for `count` more bytes and hands back the storage it replaced.
  std::unique_ptr<char[]> grow(std::size_t count);
  std::string_view column(std::size_t k) const {
    return bytes_ ? std::string_view(bytes_.get() + k * room_, size_) : std::string_view();
  }
  char* at(std::size_t k) { return bytes_.get() + k * room_ + size_; }

  // The text, the code view and the kinds as three columns of `room_` bytes in one block, so
  // that an append checks for room once and copies without the bookkeeping of three strings:
  // against three strings, 8 % of the instructions of converting the benchmark listing
  // (callgrind, 100,000 lines) and 1 to 5 % of its time (farm-bench, paired runs).
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::size_t room_ = 0;
  Text written_;  // what `appendGeneratedBy` and the numbers write, kept for its storage
};

}  // namespace rivlet
