#include "analysis/statement_dispatch.h"

#include "primitives/byte_scan.h"

namespace rivlet {

namespace {

bool startsCut(std::string_view text, std::size_t index) {
  if (index + 4 > text.size()) return false;
  const std::string_view four = text.substr(index, 4);
  return four == "ELSE" || four == "THEN";
}

}  // namespace

std::size_t statementEnd(std::string_view text, std::size_t first) {
  // The first character is always taken, so a piece that opens with THEN or ELSE keeps it.
  if (text[first] == ':') return first + 1;
  // A cut is found through the second letter of THEN or ELSE, which is rarer in BASIC text
  // than the first: an "H" or "L" at index i asks whether THEN or ELSE begins at i - 1.
  // Looked at in order, the first colon or cut found is the piece's end.
  std::size_t next = first + 1;
  for (;;) {
    next += byte_scan::findFirstOf(text.data() + next, text.size() - next, ':', 'H', 'L');
    if (next >= text.size()) return text.size();
    if (text[next] == ':') return next + 1;
    // "THEN" and "ELSE" cut in capitals only: "if a then poke" stays one piece.
    if (next - 1 > first && startsCut(text, next - 1)) return next - 1;
    ++next;
  }
}

void nextStatement(WorkLine& line) {
  const auto first = static_cast<std::size_t>(line.scanPos - 1);
  takeStatement(line, statementEnd(line.text, first));
}

void takeStatement(WorkLine& line, std::size_t end) {
  const auto first = static_cast<std::size_t>(line.scanPos - 1);
  line.statement.assign(line.text, first, end - first);
  line.scanPos = static_cast<Whole>(end) + 1;
}

DispatchKeywords::DispatchKeywords(KeywordSet lineKeywords) {
  static constexpr auto kIndices = [] {
    std::array<std::size_t, 6> indices{};
    std::size_t n = 0;
    for (std::size_t k = 0; k < kKeywordTexts.size(); ++k) {
      if (kDispatchKeywords.contains(k)) indices[n++] = k;
    }
    return indices;
  }();
  for (const std::size_t k : kIndices) {
    if (lineKeywords.contains(k)) texts_[count_++] = kKeywordTexts[k];
  }
}

bool DispatchKeywords::heldBy(std::string_view upperPiece) const {
  for (std::size_t i = 0; i < count_; ++i) {
    if (upperPiece.find(texts_[i]) != std::string_view::npos) return true;
  }
  return false;
}

void dispatchStatement(LineContext& context) {
  WorkLine& line = context.line;
  Text& upper = context.upperStatement;
  // The piece is a stretch of the line as read, so its upper-case copy is a stretch of the
  // line's; `scanPos` is already past the piece.
  const auto end = static_cast<std::size_t>(line.scanPos - 1);
  if (end <= line.upperCopy.size() && end >= line.statement.size() &&
      std::string_view(line.text).substr(end - line.statement.size(), line.statement.size()) ==
          line.statement) {
    upper.assign(line.upperCopy, end - line.statement.size(), line.statement.size());
  } else {
    upperTextInto(line.statement, upper);
  }
  for (const DispatchRow& row : kDispatchOrder) {
    Whole position = findText(upper, row.keyword);
    if (position == 0 && !row.alternative.empty()) position = findText(upper, row.alternative);
    if (position == 0) continue;
    const Conversion conversion = context.conversions.*row.conversion;
    if (conversion == nullptr) continue;
    line.keywordPos = position;
    conversion(context);
    // The later rows search the piece as this conversion left it.
    upperTextInto(line.statement, upper);
  }
}

}  // namespace rivlet
