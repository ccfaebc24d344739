#include "analysis/statement_dispatch.h"

namespace rivlet {

namespace {

bool startsCut(std::string_view text, std::size_t index) {
  if (index + 4 > text.size()) return false;
  const std::string_view four = text.substr(index, 4);
  return four == "ELSE" || four == "THEN";
}

}  // namespace

void nextStatement(WorkLine& line) {
  const std::string_view text = line.text;
  const std::size_t first = static_cast<std::size_t>(line.scanPos - 1);
  std::size_t next = first;  // 0-based index of the next character to take
  while (next < text.size()) {
    const char last = text[next];
    ++next;
    if (last == ':') break;
    // "THEN" and "ELSE" cut in capitals only: "if a then poke" stays one piece.
    if (startsCut(text, next)) break;
  }
  line.statement.assign(text.substr(first, next - first));
  line.scanPos = static_cast<Whole>(next) + 1;
}

void dispatchStatement(LineContext& context) {
  WorkLine& line = context.line;
  Text& upper = context.upperStatement;
  upperTextInto(line.statement, upper);
  static constexpr auto kRowKeywords = [] {
    std::array<KeywordSet, kDispatchOrder.size()> sets{};
    for (std::size_t i = 0; i < sets.size(); ++i) {
      sets[i] = keywordSetOf({kDispatchOrder[i].keyword, kDispatchOrder[i].alternative});
    }
    return sets;
  }();
  KeywordSet present = context.lineKeywords;
  for (std::size_t i = 0; i < kDispatchOrder.size(); ++i) {
    const DispatchRow& row = kDispatchOrder[i];
    if (!present.containsAny(kRowKeywords[i])) continue;
    Whole position = findText(upper, row.keyword);
    if (position == 0 && !row.alternative.empty()) position = findText(upper, row.alternative);
    if (position == 0) continue;
    const Conversion conversion = context.conversions.*row.conversion;
    if (conversion == nullptr) continue;
    line.keywordPos = position;
    conversion(context);
    // A rewritten piece is searched afresh: its new text may hold keywords the old did not.
    upperTextInto(line.statement, upper);
    present = scanKeywords(upper);
  }
}

}  // namespace rivlet
