#include "analysis/statement_dispatch.h"

#include <bit>

#include "conversions/call.h"
#include "conversions/himem.h"
#include "conversions/peek.h"
#include "conversions/poke.h"
#include "conversions/print_at.h"

namespace rivlet {

namespace {

static_assert(
    [] {
      for (const std::string_view end : rules::kPieceEnds) {
        if (end.empty() || end.front() == rules::kPieceSeparator) return false;
      }
      return true;
    }(),
    "a piece end holds at least one byte and does not begin with the separator, which ends a "
    "piece after it");

ConversionResult convert(LineContext& context, rules::Conversion conversion,
                         StatementView statement, std::size_t keywordAt) {
  StatementText& out = context.scratch;
  switch (conversion) {
    case rules::Conversion::kPrintAt:
      return convertPrintAt(statement, keywordAt, out);
    case rules::Conversion::kPoke:
      return convertPoke(statement, context.table, out);
    case rules::Conversion::kPeek:
      return convertPeek(statement, context.table, out);
    case rules::Conversion::kHimem:
      return convertHimem(statement, out);
    case rules::Conversion::kCall:
      break;
  }
  return convertCall(statement, keywordAt, context.table, out);
}

// A rewritten statement is searched again for the dispatch rows' keywords alone.
constexpr std::size_t kRowKeywordCount = [] {
  std::size_t count = 0;
  for (const rules::DispatchRow& row : rules::kDispatchRows)
    count += row.alternative.empty() ? 1 : 2;
  return count;
}();
constexpr auto kRowKeywords = [] {
  std::array<std::string_view, kRowKeywordCount> keywords{};
  std::size_t n = 0;
  for (const rules::DispatchRow& row : rules::kDispatchRows) {
    keywords[n++] = row.keyword;
    if (!row.alternative.empty()) keywords[n++] = row.alternative;
  }
  return keywords;
}();
constexpr scan::KeywordScanner kStatementScanner{kRowKeywords};
// The line scan's id of each of them.
constexpr auto kLineIdOf = [] {
  std::array<std::size_t, kRowKeywordCount> ids{};
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = rules::keywordId(kRowKeywords[i]);
  return ids;
}();

// Its code view: only keywords in code count.
void searchStatement(LineContext& context, PieceKeywords& keywords) {
  std::vector<KeywordPlace>& places = context.statementPlaces;
  places.clear();
  kStatementScanner.findPlaces(context.line.statement.view().code(), places);
  keywords.clear();
  for (const KeywordPlace& place : places) keywords.note(kLineIdOf[place.keyword], place.position);
}

}  // namespace

std::size_t statementEnd(std::string_view text, std::size_t first) {
  // The first character is always taken, so a piece that opens with THEN or ELSE keeps it.
  for (std::size_t i = first + 1; i < text.size(); ++i) {
    if (text[i - 1] == rules::kPieceSeparator) return i;
    for (const std::string_view end : rules::kPieceEnds) {
      if (text[i] == end.front() && text.substr(i).starts_with(end)) return i;
    }
  }
  return text.size();
}

void dispatchStatement(LineContext& context, StatementView piece, const PieceKeywords& keywords) {
  static constexpr auto kRowIds = [] {
    std::array<std::array<std::size_t, 2>, rules::kDispatchRows.size()> ids{};
    for (std::size_t r = 0; r < ids.size(); ++r) {
      const rules::DispatchRow& row = rules::kDispatchRows[r];
      ids[r][0] = rules::keywordId(row.keyword);
      ids[r][1] = row.alternative.empty() ? ids[r][0] : rules::keywordId(row.alternative);
    }
    return ids;
  }();
  WorkLine& line = context.line;
  // The piece as the line holds it until a conversion rewrites it; then the rewritten one.
  StatementText& statement = line.statement;
  StatementView current = piece;
  // Until a conversion has rewritten the piece, what the line's scan found holds; after each
  // rewriting the new statement is searched again, so that a later row sees the text the
  // earlier ones left.
  PieceKeywords searched;
  const PieceKeywords* found = &keywords;
  // The rows whose keywords the statement holds, in order; after a rewriting, those after the
  // row that rewrote it that the new statement holds.
  unsigned rows = keywords.rows();
  while (rows != 0) {
    const auto r = static_cast<std::size_t>(std::countr_zero(rows));
    rows &= rows - 1;
    // The second form counts only where the first is absent.
    const std::size_t id = found->contains(kRowIds[r][0]) ? kRowIds[r][0] : kRowIds[r][1];
    const rules::Conversion conversion = rules::kDispatchRows[r].conversion;
    const ConversionResult result = convert(context, conversion, current, found->positionOf(id));
    if (!result.reason.empty()) context.investigations.noteFailure(result.reported, result.reason);
    Number& count = context.counters.of(conversion);
    for (int i = 0; i < result.count; ++i) raiseCount(count);
    if (result.count > 0) line.anyConverted = true;
    // A statement that stays as it was keeps its keywords where they were.
    if (!result.rewritten) continue;
    line.converted.append(current.text(), 0, result.keptInFront);
    statement.swap(context.scratch);
    current = statement.view();
    if (r + 1 < rules::kDispatchRows.size()) {
      searchStatement(context, searched);
      found = &searched;
      rows = searched.rows() & ~((2u << r) - 1);
    }
  }
  line.converted += current.text();
  if (!current.empty()) line.convertedEndsInCode = current.allCode(current.size() - 1, 1);
}

}  // namespace rivlet
