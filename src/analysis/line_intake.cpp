#include "analysis/line_intake.h"

#include <vector>

#include "analysis/statement_dispatch.h"

namespace rivlet {

namespace {

// Blanks and tabs in front of a line number are skipped, as the machine skips them when it
// loads a listing; a line of nothing else is an empty line.
bool isLeadingSpace(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Where a line's number ends and its statement text begins, counted from after the blanks in
// front of the number.
struct LineForm {
  std::size_t numberLength = 0;
  std::size_t statementStart = 0;
};

// The number is the run of one to five digits after the leading blanks. The blank after it is
// optional (crunched lines, «10PRINT X», load on the machine), so only one blank there
// separates: further blanks, or a tab, are statement text.
LineForm lineFormOf(std::string_view numbered, std::string_view asRead) {
  const std::size_t room = std::min<std::size_t>(numbered.size(), kLongestLineNumber + 1);
  std::size_t length = 0;
  while (length < room && isDigit(numbered[length])) ++length;
  if (length == 0 || length > static_cast<std::size_t>(kLongestLineNumber))
    throw LineRejection(std::string(asRead));
  const bool blank = length < numbered.size() && numbered[length] == ' ';
  return {length, length + (blank ? 1 : 0)};
}

constexpr KeywordSet kDispatchKeywords = [] {
  KeywordSet set;
  for (std::size_t id = 0; id < rules::kScannedKeywords.size(); ++id) {
    if (rules::isDispatchKeyword(id)) set.add(id);
  }
  return set;
}();

constexpr KeywordSet kPrecisionKeywords = [] {
  KeywordSet set;
  for (const std::string_view declaration : rules::kPrecisionDeclarations) {
    set.addAll(keywordSetOf({declaration}));
  }
  return set;
}();

// The keywords that count only where they stand wholly in code, found by their first byte:
// the dispatch's, the enhancement signs and the precision declarations. (The investigation
// rows look at their texts themselves.)
constexpr KeywordSet kCodeKeywords = [] {
  KeywordSet set = kDispatchKeywords;
  set.addAll(keywordSetOf({rules::kLineStatement, rules::kCharCode}));
  set.addAll(kPrecisionKeywords);
  return set;
}();

// Such a keyword holds no quote, apostrophe, REM or DATA, so no string, remark or data items
// begin inside it: it stands wholly in code when its first byte does.
static_assert(
    [] {
      for (std::size_t id = 0; id < rules::kScannedKeywords.size(); ++id) {
        if (!kCodeKeywords.contains(id)) continue;
        const std::string_view keyword = rules::kScannedKeywords[id];
        if (keyword.find(rules::kQuote) != std::string_view::npos ||
            keyword.find(rules::kRemarkMark) != std::string_view::npos ||
            keyword.find(rules::kRemark) != std::string_view::npos ||
            keyword.find(rules::kData) != std::string_view::npos) {
          return false;
        }
      }
      return true;
    }(),
    "a keyword that counts only in code holds a quote, an apostrophe, REM or DATA: check every "
    "byte of it in inCode");
bool inCode(ProgramView line, const KeywordPlace& place) {
  return line.kindAt(place.position) == ByteKind::kCode;
}

// The pieces of a line that hold a dispatch keyword in code, converted; the others stay as
// they are. A line in which no conversion counted is the line as read.
std::string_view convertPieces(LineAnalysis& analysis, ProgramView line, std::size_t rest,
                               std::span<const KeywordPlace> places) {
  Text& converted = analysis.line.converted;
  const std::string_view text = line.text();
  auto counts = [&](const KeywordPlace& place) {
    return rules::isDispatchKeyword(place.keyword) && inCode(line, place);
  };
  converted.clear();
  bool anyConverted = false;
  bool endsInCode = false;
  // The line up to `copied` is in `converted`; undispatched pieces are copied with whatever
  // follows them.
  std::size_t copied = 0;
  std::size_t next = 0;
  PieceKeywords keywords;
  for (std::size_t first = rest; first < text.size();) {
    while (next < places.size() && (places[next].position < first || !counts(places[next]))) {
      ++next;
    }
    // No dispatch keyword from here on: the rest of the line stays as it is.
    if (next == places.size()) break;
    const std::size_t end = statementEnd(line.code(), first);
    keywords.clear();
    for (std::size_t p = next; p < places.size() && places[p].position < end; ++p) {
      const KeywordPlace& place = places[p];
      // A keyword that runs on past a cut before THEN or ELSE is in neither piece.
      if (counts(place) && place.position + rules::kScannedKeywords[place.keyword].size() <= end) {
        keywords.note(place.keyword, place.position - first);
      }
    }
    if (!keywords.empty()) {
      converted.append(text.substr(copied, first - copied));
      const DispatchedPiece piece =
          dispatchStatement(analysis, line.substr(first, end - first), keywords, converted);
      anyConverted = anyConverted || piece.converted;
      endsInCode = piece.endsInCode;
      copied = end;
    }
    first = end;
  }
  if (!anyConverted) return text;
  if (copied < text.size()) {
    converted.append(text.substr(copied));
    endsInCode = line.allCode(text.size() - 1, 1);
  }
  // One final colon of code goes, once something was converted ("::" keeps one).
  if (endsInCode && converted.back() == rules::kPieceSeparator) converted.pop_back();
  return converted;
}

// From the first lookup of a line on, a fault is reported at the lookup's checkpoint, until
// the next line: also one raised by the lookup itself, or after the line was analysed.
class LookupCheckpoint {
 public:
  explicit LookupCheckpoint(LineAnalysis& analysis)
      : analysis_(analysis), before_(analysis.table.lookups()) {}
  ~LookupCheckpoint() {
    if (analysis_.table.lookups() != before_) analysis_.checkpoint = kLookupCheckpoint;
  }
  LookupCheckpoint(const LookupCheckpoint&) = delete;
  LookupCheckpoint& operator=(const LookupCheckpoint&) = delete;

 private:
  LineAnalysis& analysis_;
  std::uint64_t before_;
};

// The line as the target gets it; analyseLine's work but for the length of the result.
std::string_view convertedLine(LineAnalysis& analysis, std::string_view sourceLine,
                               std::span<const KeywordPlace> places) {
  WorkLine& line = analysis.line;
  std::size_t lead = 0;
  while (lead < sourceLine.size() && isLeadingSpace(sourceLine[lead])) ++lead;
  if (lead == sourceLine.size()) sourceLine = {};
  const std::string_view asRead = sourceLine;
  if (lead != 0 && !sourceLine.empty()) {
    // Rare: the blanks go, and the places move with the text that is left.
    sourceLine.remove_prefix(lead);
    line.shiftedPlaces.clear();
    for (const KeywordPlace& place : places) {
      line.shiftedPlaces.push_back({place.position - lead, place.keyword});
    }
    places = line.shiftedPlaces;
  }
  line.text = sourceLine;
  line.lineNumberText = {};
  const LineForm form = sourceLine.empty() ? LineForm{} : lineFormOf(sourceLine, asRead);
  line.lineNumberText = sourceLine.substr(0, form.numberLength);

  analysis.checkpoint = kLineCheckpoint;
  analysis.console.showAtLineStart(line.lineNumberText);
  analysis.investigations.beginLine(line.lineNumberText);
  // A line without any keyword is neither noted nor changed: number, blank, the rest.
  if (places.empty()) return sourceLine.empty() ? std::string_view(" ") : sourceLine;

  // The first piece, and the program text, begin with the statement text; every keyword
  // counts only where the kinds of the line's bytes say.
  const std::size_t rest = form.statementStart;
  line.code.read(sourceLine, rest);
  const ProgramView code = line.code.of(sourceLine);
  analysis.investigations.scanInvestigations(code, rest, places);
  KeywordSet codeKeywords;
  for (const KeywordPlace& place : places) {
    if (kCodeKeywords.contains(place.keyword) && inCode(code, place)) {
      codeKeywords.add(place.keyword);
    }
  }
  if (codeKeywords.containsAny(kPrecisionKeywords)) analysis.precisionDeclared = true;
  scanEnhancements(code, codeKeywords, analysis.enhancements);
  analysis.investigations.flushOccurrences();
  if (rest >= sourceLine.size() || !codeKeywords.containsAny(kDispatchKeywords)) return sourceLine;
  const LookupCheckpoint lookups(analysis);
  return convertPieces(analysis, code, rest, places);
}

}  // namespace

std::string_view analyseLine(LineAnalysis& analysis, std::string_view sourceLine,
                             std::span<const KeywordPlace> places) {
  const std::string_view converted = convertedLine(analysis, sourceLine, places);
  // The NEC's BASIC reads no longer line; a program line, converted or not, is noted after
  // every other entry of the line.
  if (!analysis.line.lineNumberText.empty() && converted.size() > kLongestNecLine) {
    analysis.investigations.noteLongLine(converted.size());
  }
  return converted;
}

std::string_view analyseLine(LineAnalysis& analysis, std::string_view sourceLine) {
  std::vector<KeywordPlace> places;
  kLineScanner.findPlaces(sourceLine, places);
  return analyseLine(analysis, sourceLine, places);
}

}  // namespace rivlet
