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
  for (const DispatchRow& row : kDispatchOrder) {
    Whole position = findText(upper, row.keyword);
    if (position == 0 && !row.alternative.empty()) position = findText(upper, row.alternative);
    if (position == 0) continue;
    const Conversion conversion = context.conversions.*row.conversion;
    if (conversion == nullptr) continue;
    line.keywordPos = position;
    conversion(context);
    upperTextInto(line.statement, upper);
  }
}

bool holdsDispatchKeyword(std::string_view upper) {
  // "PRINT @" needs "PRINT" as well, so "PRINT" stands for both forms of the first row.
  for (const std::string_view keyword : {"PRINT", "POKE", "PEEK", "HIMEM", "CALL"}) {
    if (upper.find(keyword) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace rivlet
