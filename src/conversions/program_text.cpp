#include "conversions/program_text.h"

#include <algorithm>

#include "rules/rules.h"

namespace rivlet {

std::size_t ProgramView::remarkStart() const {
  const std::size_t length = rules::kRemark.size();
  auto remBefore = [&](std::size_t at) {
    return at >= length && standsInUpperCase(text_, at - length, rules::kRemark) &&
           allCode(at - length, length);
  };
  const std::size_t first = kinds_.find(static_cast<char>(ByteKind::kRemark));
  // A REM at the end begins a remark with nothing in it: REM in code begins a remark wherever
  // it stands, which runs to the line's end, so it is never code followed by more code.
  if (first == std::string_view::npos) return remBefore(size()) ? size() - length : size();
  // Begun by REM, which is code and stands just in front of it, or by its apostrophe.
  return remBefore(first) ? first - length : first;
}

std::size_t ProgramView::commaOutsideParentheses(std::size_t from) const {
  std::size_t depth = 0;
  for (std::size_t i = from; i < code_.size(); ++i) {
    const char c = code_[i];
    if (c == ',' && depth == 0) return i;
    if (c == '(') ++depth;
    if (c == ')' && depth > 0) --depth;
  }
  return size();
}

std::size_t ProgramView::closingParenthesis(std::size_t from) const {
  std::size_t depth = 0;
  for (std::size_t i = from; i < code_.size(); ++i) {
    const char c = code_[i];
    if (c == '(') ++depth;
    if (c == ')') {
      if (depth == 0) return i;
      --depth;
    }
  }
  return size();
}

std::unique_ptr<char[]> ProgramText::grow(std::size_t count) {
  constexpr std::size_t kLeastRoom = 256;
  const std::size_t room = std::max({kLeastRoom, 2 * room_, size_ + count});
  auto bytes = std::make_unique_for_overwrite<char[]>(3 * room);
  for (std::size_t k = 0; k < 3; ++k) {
    if (size_ != 0) std::memcpy(bytes.get() + k * room, bytes_.get() + k * room_, size_);
  }
  bytes_.swap(bytes);
  room_ = room;
  return bytes;
}

void ProgramText::appendNumberAs(double x, ByteKind kind) {
  written_.clear();
  appendBareNumber(written_, x);
  appendAs(written_, kind);
}

void ProgramText::appendGeneratedNumber(double x) { appendNumberAs(x, ByteKind::kGenerated); }

void ProgramText::appendReplacedNumber(double address) {
  appendNumberAs(address, ByteKind::kReplaced);
}

}  // namespace rivlet
