#pragma once

#include <array>
#include <string_view>

#include "analysis/line_analysis.h"
#include "analysis/line_keywords.h"
#include "rules/rules.h"

namespace rivlet {

/// The 0-based index just past the piece of `code` (a line's code view) that begins at index
/// `first`: up to and including a ":", up to just before a piece end (THEN, ELSE; capitals only,
/// in the line as read), or to the end. The first character is always taken. Requires `first`
/// within the text.
std::size_t statementEnd(std::string_view code, std::size_t first);

/// The dispatch keywords that stand wholly inside one piece, each with the 0-based position in
/// the piece of its first occurrence: what searching the piece's upper-case copy for each gives.
class PieceKeywords {
 public:
  void clear() {
    present_ = KeywordSet();
    rows_ = 0;
  }
  bool empty() const { return present_.empty(); }
  /// The first occurrence noted for a keyword is the one kept; `id` must be a dispatch
  /// keyword's.
  void note(std::size_t id, std::size_t position) {
    if (present_.contains(id)) return;
    present_.add(id);
    positions_[id] = position;
    rows_ |= 1u << rules::kDispatchRowOfKeyword[id];
  }
  bool contains(std::size_t id) const { return present_.contains(id); }
  /// Only for a keyword it contains.
  std::size_t positionOf(std::size_t id) const { return positions_[id]; }
  /// Bit r set for each dispatch row r whose keyword (either form) it contains.
  unsigned rows() const { return rows_; }

 private:
  KeywordSet present_;
  unsigned rows_ = 0;
  std::array<std::size_t, rules::kScannedKeywords.size()> positions_;  // read where present
};
static_assert(rules::kDispatchRows.size() <= 32,
              "more dispatch rows than PieceKeywords::rows holds");

/// What the dispatch made of one piece.
struct DispatchedPiece {
  /// Some conversion of the piece counted.
  bool converted = false;
  /// The last byte of the piece as converted is code.
  bool endsInCode = false;
};

/// Offers `piece` to the conversions of the dispatch rows, in their order, each at most once,
/// each on the piece as the earlier ones left it; `keywords` are the piece's dispatch keywords
/// as it was cut from the line. Appends the piece as converted (or as it was) to `converted`,
/// counts the successes and writes the failure entries.
DispatchedPiece dispatchStatement(LineAnalysis& analysis, ProgramView piece,
                                  const PieceKeywords& keywords, Text& converted);

}  // namespace rivlet
