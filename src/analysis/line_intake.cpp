#include "analysis/line_intake.h"

#include <vector>

#include "analysis/statement_dispatch.h"

namespace rivlet {

namespace {

// The length of the line number: the text in front of the first blank, which must be one to
// five characters led by a digit ("1A CLS" and "10PRI X" pass).
std::size_t lineNumberLength(std::string_view text) {
  const std::size_t room = std::min<std::size_t>(text.size(), kLongestLineNumber + 1);
  std::size_t length = 0;
  while (length < room && text[length] != ' ') ++length;
  // No blank among the first six characters: none at all, or a number text that is too long.
  if (length == room) throw LineRejection(std::string(text));
  if (length == 0 || text[0] < '0' || text[0] > '9') throw LineRejection(std::string(text));
  return length;
}

// The pieces of a line that hold a dispatch keyword, converted; the others stay as they are.
std::string_view convertPieces(LineContext& context, std::size_t rest,
                               std::span<const KeywordPlace> places) {
  WorkLine& line = context.line;
  const std::string_view text = line.text;
  line.converted.clear();
  // The line up to `copied` is in `converted`; undispatched pieces are copied with whatever
  // follows them.
  std::size_t copied = 0;
  std::size_t next = 0;
  PieceKeywords keywords;
  for (std::size_t first = rest; first < text.size();) {
    while (next < places.size() &&
           (places[next].position < first || !isDispatchKeyword(places[next].keyword))) {
      ++next;
    }
    // No dispatch keyword from here on: the rest of the line stays as it is.
    if (next == places.size()) break;
    const std::size_t end = statementEnd(text, first);
    keywords.clear();
    for (std::size_t p = next; p < places.size() && places[p].position < end; ++p) {
      const KeywordPlace& place = places[p];
      // A keyword that runs on past a cut before THEN or ELSE is in neither piece.
      if (isDispatchKeyword(place.keyword) &&
          place.position + rules::kScannedKeywords[place.keyword].size() <= end) {
        keywords.note(place.keyword, place.position - first);
      }
    }
    if (!keywords.empty()) {
      line.converted.append(text.substr(copied, first - copied));
      dispatchStatement(context, text.substr(first, end - first), keywords);
      copied = end;
    }
    first = end;
  }
  // No piece dispatched: the line converts to itself.
  if (copied == 0) return text;
  line.converted.append(text.substr(copied));
  return line.converted;
}

}  // namespace

std::string_view analyseLine(LineContext& context, std::string_view sourceLine,
                             std::span<const KeywordPlace> places) {
  WorkLine& line = context.line;
  line.text = sourceLine;
  line.lineNumberText = {};
  const std::size_t numberLength = sourceLine.empty() ? 0 : lineNumberLength(sourceLine);
  line.lineNumberText = sourceLine.substr(0, numberLength);

  context.checkpoint = kLineCheckpoint;
  context.console.showAtLineStart(line.lineNumberText);
  context.investigations.beginLine();
  // A line without any keyword is neither noted nor changed: number, blank, the rest.
  if (places.empty()) return sourceLine.empty() ? std::string_view(" ") : sourceLine;

  const KeywordSet lineKeywords = keywordsAt(places);
  context.investigations.scanInvestigations(lineKeywords);
  scanEnhancements(sourceLine, lineKeywords, context.enhancements);
  context.investigations.flushOccurrences();
  // The first piece begins after the first blank.
  const std::size_t rest = numberLength + 1;
  if (rest >= sourceLine.size()) return sourceLine;
  return convertPieces(context, rest, places);
}

std::string_view analyseLine(LineContext& context, std::string_view sourceLine) {
  std::vector<KeywordPlace> places;
  kLineScanner.findPlaces(sourceLine, places);
  return analyseLine(context, sourceLine, places);
}

}  // namespace rivlet
