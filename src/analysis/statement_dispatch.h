#pragma once

#include <array>
#include <string_view>

#include "analysis/keyword_scan.h"
#include "analysis/line_context.h"

namespace rivlet {

/// One row of the dispatch: the keyword searched in the upper-case copy of the piece, a second
/// form tried only when the first is absent, and the conversion it calls.
struct DispatchRow {
  std::string_view keyword;
  std::string_view alternative;
  Conversion ConversionSet::*conversion;
};

/// The order decides what is converted twice: the text PRINT@ writes is offered to the later
/// rows, but the PEEKs written for HIMEM and the POKEs written for CALL are never translated.
inline constexpr std::array<DispatchRow, 5> kDispatchOrder = {{
    {"PRINT@", "PRINT @", &ConversionSet::printAt},
    {"POKE", "", &ConversionSet::poke},
    {"PEEK", "", &ConversionSet::peek},
    {"HIMEM", "", &ConversionSet::himem},
    {"CALL", "", &ConversionSet::call},
}};

/// Takes the next piece of `text` from `scanPos` into `statement`: up to and including a
/// ":", up to just before an "ELSE" or "THEN" (capitals only, in the line as read), or to the
/// end. The first character is always taken. Requires `scanPos` within the line.
void nextStatement(WorkLine& line);

/// Bytes after a text that `statementEnd` may read when they are there (their values do not
/// matter): with them, it reads whole stretches and never looks at a byte alone.
inline constexpr std::size_t kStatementEndReadsAfter = 32;

/// The 0-based index just past the piece that begins at index `first` of `text`;
/// `readableAfter` bytes after `text` may be read.
std::size_t statementEnd(std::string_view text, std::size_t first, std::size_t readableAfter = 0);

/// `nextStatement` for a piece whose end (`statementEnd` of `scanPos`) is known already.
void takeStatement(WorkLine& line, std::size_t end);

/// The dispatch keywords that stand wholly inside one piece of a line, each with the 1-based
/// position in the piece of its first occurrence: what searching the piece's upper-case copy
/// for each would give.
class PieceKeywords {
 public:
  void clear() { present_ = KeywordSet(); }
  bool empty() const { return present_.empty(); }
  /// The first occurrence noted for a keyword is the one kept.
  void note(std::size_t keyword, Whole position) {
    if (present_.contains(keyword)) return;
    present_.add(keyword);
    positions_[keyword] = position;
  }
  /// 0 when the keyword is not in the piece.
  Whole positionOf(std::size_t keyword) const {
    return present_.contains(keyword) ? positions_[keyword] : 0;
  }

 private:
  KeywordSet present_;
  std::array<Whole, kKeywordTexts.size()> positions_;  // read only where `present_` says set
};

/// The keywords of the dispatch rows after the first (POKE, PEEK, HIMEM, CALL), the ones a
/// piece rewritten by a conversion is searched for.
inline constexpr std::array<std::string_view, 4> kLaterRowKeywords = {"POKE", "PEEK", "HIMEM",
                                                                      "CALL"};

static_assert(
    [] {
      if (kDispatchOrder.size() != kLaterRowKeywords.size() + 1) return false;
      for (std::size_t r = 1; r < kDispatchOrder.size(); ++r) {
        if (kDispatchOrder[r].keyword != kLaterRowKeywords[r - 1]) return false;
        if (!kDispatchOrder[r].alternative.empty()) return false;
      }
      return true;
    }(),
    "the rows after the first are the later-row keywords, in order, without alternatives");

/// For each of `kLaterRowKeywords` from index `from` on, the 1-based position of its first
/// occurrence in the upper-case copy of `text`, or 0: `findText` on the copy, without making
/// it. The entries before `from` are 0. `readableAfter` bytes after `text` may be read.
std::array<Whole, kLaterRowKeywords.size()> laterRowKeywordPositions(std::string_view text,
                                                                     std::size_t from = 0,
                                                                     std::size_t readableAfter = 0);

/// Bytes after a text with which the later rows' search reads whole stretches.
inline constexpr std::size_t kLaterRowReadsAfter = 16 + 4;

/// Offers `statement` to the conversions in the dispatch order, each at most once, each on
/// the piece as the earlier ones left it; `piece` holds the keywords of the piece as it was
/// taken from the line.
void dispatchStatement(LineContext& context, const PieceKeywords& piece);

/// The keywords of the dispatch: a line without any of them needs no dispatch at all.
inline constexpr KeywordSet kDispatchKeywords =
    keywordSetOf({"PRINT@", "PRINT @", "POKE", "PEEK", "HIMEM", "CALL"});

}  // namespace rivlet
