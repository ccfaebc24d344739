#include "conversions/statement_text.h"

#include "rules/rules.h"

namespace rivlet {

std::size_t StatementView::remarkStart() const {
  const std::size_t first = kinds_.find(static_cast<char>(ByteKind::kRemark));
  if (first == std::string_view::npos) return size();
  // Begun by REM, which is code and stands just in front of it, or by its apostrophe.
  const std::size_t length = rules::kRemark.size();
  if (first >= length && standsInUpperCase(text_, first - length, rules::kRemark) &&
      allCode(first - length, length)) {
    return first - length;
  }
  return first;
}

void StatementText::clear() {
  text_.clear();
  code_.clear();
  kinds_.clear();
}

void StatementText::append(StatementView from) {
  text_ += from.text();
  code_ += from.code();
  kinds_ += from.kinds();
}

void StatementText::appendAs(std::string_view text, ByteKind kind) {
  text_ += text;
  code_ += text;
  kinds_.append(text.size(), static_cast<char>(kind));
}

void StatementText::appendNumberAs(double x, ByteKind kind) {
  const std::size_t from = text_.size();
  appendBareNumber(text_, x);
  code_.append(text_, from);
  kinds_.append(text_.size() - from, static_cast<char>(kind));
}

void StatementText::appendGenerated(std::string_view text) { appendAs(text, ByteKind::kGenerated); }

void StatementText::appendGeneratedNumber(double x) { appendNumberAs(x, ByteKind::kGenerated); }

void StatementText::appendReplacedNumber(double address) {
  appendNumberAs(address, ByteKind::kReplaced);
}

}  // namespace rivlet
