#include "analysis/statement_dispatch.h"

#include <bit>

#include "conversions/conversion_table.h"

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

// Each dispatch row's keyword ids, one per form it has, and the function of its conversion.
struct RowCall {
  std::array<std::size_t, rules::kMostForms> forms;
  std::size_t formCount;
  ConvertFunction convert;
};
constexpr auto kRowCalls = [] {
  std::array<RowCall, rules::kDispatchRows.size()> calls{};
  for (std::size_t r = 0; r < calls.size(); ++r) {
    const rules::DispatchRow& row = rules::kDispatchRows[r];
    for (const std::string_view form : row.forms.all()) {
      if (!form.empty()) calls[r].forms[calls[r].formCount++] = rules::keywordId(form);
    }
    calls[r].convert = conversionRowFor(row.conversion).convert;
  }
  return calls;
}();

// The dispatch keywords of a rewritten statement: the line scan's, in its code view.
void searchStatement(DispatchStorage& storage, PieceKeywords& keywords) {
  kLineScanner.findPlaces(storage.statement.view().code(), storage.places);
  keywords.clear();
  for (const KeywordPlace& place : storage.places) {
    if (rules::isDispatchKeyword(place.keyword)) keywords.note(place.keyword, place.position);
  }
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

DispatchedPiece dispatchStatement(LineAnalysis& analysis, ProgramView piece,
                                  const PieceKeywords& keywords, Text& converted) {
  DispatchStorage& storage = analysis.dispatch;
  DispatchedPiece outcome;
  // The piece as the line holds it until a conversion rewrites it; then the rewritten one.
  ProgramView current = piece;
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
    const RowCall& call = kRowCalls[r];
    // A later form counts only where the earlier ones are absent.
    std::size_t form = 0;
    while (!found->contains(call.forms[form])) ++form;
    const std::size_t id = call.forms[form];
    const ConversionResult result =
        call.convert({current, found->positionOf(id), analysis.table}, storage.scratch);
    if (const std::string_view reason = result.shownReason(); !reason.empty()) {
      analysis.investigations.noteFailure(result.reported, reason);
    }
    const rules::Conversion conversion = rules::kDispatchRows[r].conversion;
    for (int i = 0; i < result.count; ++i) analysis.counters.raise(conversion);
    if (result.count > 0) outcome.converted = true;
    // A statement that stays as it was keeps its keywords where they were.
    if (!result.rewritten) continue;
    converted.append(current.text(), 0, result.keptInFront);
    storage.statement.swap(storage.scratch);
    current = storage.statement.view();
    if (r + 1 < rules::kDispatchRows.size()) {
      searchStatement(storage, searched);
      found = &searched;
      rows = searched.rows() & ~((2u << r) - 1);
    }
  }
  converted += current.text();
  outcome.endsInCode = !current.empty() && current.allCode(current.size() - 1, 1);
  return outcome;
}

}  // namespace rivlet
