/*
 * Locates the remark that ends a statement, and grows and fills the storage of statement text.
 * That storage is one block of three equal columns, so a larger room moves every column to a new
 * offset.
 */
#include "conversions/statement_text.h"

#include <algorithm>

#include "rules/rules.h"

namespace rivlet {

std::size_t StatementView::remarkStart() const {
  const std::size_t first = kinds_.find(static_cast<char>(ByteKind::kRemark));
  if (first == std::string_view::npos) return size();
  // Begun by REM, which is code and stands just in front of it, or by its apostrophe.
  const std::size_t length = rules::kRemark.size();
  // The size test comes first because first - length is unsigned and would wrap.
  if (first >= length && standsInUpperCase(text_, first - length, rules::kRemark) &&
      allCode(first - length, length)) {
    return first - length;
  }
  return first;
}

std::unique_ptr<char[]> StatementText::grow(std::size_t count) {
  constexpr std::size_t kLeastRoom = 256;
  // With room_ 256, size_ 250 and count 10 this gives 512, a block of 1536 bytes.
  const std::size_t room = std::max({kLeastRoom, 2 * room_, size_ + count});
  auto bytes = std::make_unique_for_overwrite<char[]>(3 * room);
  for (std::size_t k = 0; k < 3; ++k) {
    if (size_ != 0) std::memcpy(bytes.get() + k * room, bytes_.get() + k * room_, size_);
  }
  bytes_.swap(bytes);
  room_ = room;
  // The replaced block lives while the caller holds it, so views into it stay readable.
  return bytes;
}

void StatementText::appendNumberAs(double x, ByteKind kind) {
  written_.clear();
  appendBareNumber(written_, x);
  appendAs(written_, kind);
}

void StatementText::appendGeneratedNumber(double x) { appendNumberAs(x, ByteKind::kGenerated); }

void StatementText::appendReplacedNumber(double address) {
  appendNumberAs(address, ByteKind::kReplaced);
}

}  // namespace rivlet
