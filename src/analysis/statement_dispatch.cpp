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

void dispatchStatement(LineContext& context, const PieceKeywords& piece) {
  static constexpr auto kRowKeywords = [] {
    std::array<std::array<std::size_t, 2>, kDispatchOrder.size()> indices{};
    for (std::size_t r = 0; r < kDispatchOrder.size(); ++r) {
      indices[r][0] = keywordIndex(kDispatchOrder[r].keyword);
      indices[r][1] = kDispatchOrder[r].alternative.empty()
                          ? indices[r][0]
                          : keywordIndex(kDispatchOrder[r].alternative);
    }
    return indices;
  }();
  WorkLine& line = context.line;
  // Until a conversion has rewritten the piece, what the line's scan found holds; after that
  // the rewritten piece is searched.
  bool rewritten = false;
  for (std::size_t r = 0; r < kDispatchOrder.size(); ++r) {
    const DispatchRow& row = kDispatchOrder[r];
    Whole position = 0;
    if (!rewritten) {
      position = piece.positionOf(kRowKeywords[r][0]);
      if (position == 0) position = piece.positionOf(kRowKeywords[r][1]);
    } else {
      position = findInUpperCase(line.statement, row.keyword);
      if (position == 0 && !row.alternative.empty()) {
        position = findInUpperCase(line.statement, row.alternative);
      }
    }
    if (position == 0) continue;
    const Conversion conversion = context.conversions.*row.conversion;
    if (conversion == nullptr) continue;
    line.keywordPos = position;
    conversion(context);
    rewritten = true;
  }
}

}  // namespace rivlet
