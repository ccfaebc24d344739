#pragma once

#include <array>
#include <string_view>

#include "analysis/line_context.h"
#include "rules/rules.h"

namespace rivlet {

/// The 0-based index just past the piece of `code` (a line's code view) that begins at index
/// `first`: up to and including a ":", up to just before a piece end (THEN, ELSE; capitals only,
/// in the line as read), or to the end. The first character is always taken. Requires `first`
/// within the text.
std::size_t statementEnd(std::string_view code, std::size_t first);

/// The ids of the dispatch keywords, each with the dispatch row it belongs to.
inline constexpr std::size_t kNoRow = rules::kDispatchRows.size();
inline constexpr auto kDispatchRowOf = [] {
  std::array<std::size_t, rules::kScannedKeywords.size()> rows{};
  rows.fill(kNoRow);
  for (std::size_t r = 0; r < rules::kDispatchRows.size(); ++r) {
    rows[rules::keywordId(rules::kDispatchRows[r].keyword)] = r;
    if (!rules::kDispatchRows[r].alternative.empty()) {
      rows[rules::keywordId(rules::kDispatchRows[r].alternative)] = r;
    }
  }
  return rows;
}();
constexpr bool isDispatchKeyword(std::size_t id) { return kDispatchRowOf[id] != kNoRow; }

/// The dispatch keywords that stand wholly inside one piece, each with the 0-based position in
/// the piece of its first occurrence: what searching the piece's upper-case copy for each gives.
class PieceKeywords {
 public:
  void clear() {
    present_ = KeywordSet();
    rows_ = 0;
  }
  bool empty() const { return present_.empty(); }
  /// The first occurrence noted for a keyword is the one kept.
  void note(std::size_t id, std::size_t position) {
    if (present_.contains(id)) return;
    present_.add(id);
    positions_[id] = position;
    rows_ |= 1u << kDispatchRowOf[id];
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

/// Offers `piece` to the conversions of the dispatch rows, in their order, each at most once,
/// each on the piece as the earlier ones left it; `keywords` are the piece's dispatch keywords
/// as it was cut from the line. Appends the converted piece to `converted`, counts the
/// successes and writes the failure entries.
void dispatchStatement(LineContext& context, StatementView piece, const PieceKeywords& keywords);

}  // namespace rivlet
