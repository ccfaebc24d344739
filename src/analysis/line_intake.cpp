#include "analysis/line_intake.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "analysis/statement_dispatch.h"
#include "primitives/byte_scan.h"

namespace rivlet {

namespace {

// The length of the line number: the text in front of the first blank, which must be one to
// five characters led by a digit ("1A CLS" and "10PRI X" pass).
std::size_t lineNumberLength(std::string_view text, std::size_t readableAfter) {
  const std::size_t room = std::min<std::size_t>(text.size(), kLongestLineNumber + 1);
  std::size_t length = 0;
  if (text.size() + readableAfter >= 8) {
    // The first blank among the first `room` bytes, all of them looked at in one word.
    static_assert(kLongestLineNumber + 1 < 8);
    const std::uint64_t blanks = byte_scan::bytesEqual(byte_scan::load(text.data()), ' ') &
                                 ((std::uint64_t{1} << (8 * room)) - 1);
    length = blanks == 0 ? room : static_cast<std::size_t>(std::countr_zero(blanks)) / 8;
  } else {
    while (length < room && text[length] != ' ') ++length;
  }
  // No blank among the first six characters: none at all, or a number text that is too long.
  if (length == room) throw LineRejection(std::string(text));
  if (length == 0 || text[0] < '0' || text[0] > '9') throw LineRejection(std::string(text));
  return length;
}

// The dispatch keywords of `lineKeywords` in a piece, searched for.
void notePieceKeywords(std::string_view pieceText, KeywordSet lineKeywords, PieceKeywords& piece) {
  for (std::size_t k = 0; k < kKeywordTexts.size(); ++k) {
    if (!kDispatchKeywords.contains(k) || !lineKeywords.contains(k)) continue;
    const Whole found = findInUpperCase(pieceText, kKeywordTexts[k]);
    if (found != 0) piece.note(k, found);
  }
}

// An empty line converts to one blank, followed by bytes that may be read.
std::string_view blankLine() {
  static constexpr std::array<char, 1 + kMostReadableAfter> kBlank = {' '};
  return {kBlank.data(), 1};
}

[[gnu::noinline]] std::string_view analyseKeywordLine(LineContext& context, KeywordSet lineKeywords,
                                                      std::size_t rest, std::size_t readableAfter);

}  // namespace

std::string_view analyseLine(LineContext& context, std::string_view sourceLine,
                             std::size_t readableAfter) {
  WorkLine& line = context.line;
  line.text = sourceLine;
  line.lineNumberText = {};
  const std::size_t numberLength =
      sourceLine.empty() ? 0 : lineNumberLength(sourceLine, readableAfter);
  line.lineNumberText = sourceLine.substr(0, numberLength);

  context.checkpoint = kLineCheckpoint;
  context.console.showAtLineStart(line.lineNumberText,
                                  sourceLine.size() - numberLength + readableAfter);

  // The first piece begins after the first blank.
  const std::size_t rest = sourceLine.empty() ? 0 : numberLength + 1;
  line.scanPos = static_cast<Whole>(rest) + 1;
  InvestigationList& investigations = context.investigations;
  investigations.beginLine();
  KeywordMatches& matches = context.keywordMatches;
  static const ListingScan scan = listingScanBy(bestKeywordFilter());
  const KeywordPlaces& places = context.keywordPlaces;
  const bool covered = places.covers(sourceLine);
  // A line without any keyword is neither noted nor changed: number, blank, the rest.
  if (covered && places.holdsNoKeyword(sourceLine)) {
    return sourceLine.empty() ? blankLine() : sourceLine;
  }
  const KeywordSet lineKeywords = covered
                                      ? places.scan(sourceLine, kDispatchKeywords, matches)
                                      : scan(sourceLine, kDispatchKeywords, matches, readableAfter);
  if (lineKeywords.empty()) return sourceLine.empty() ? blankLine() : sourceLine;
  return analyseKeywordLine(context, lineKeywords, rest, readableAfter);
}

namespace {

// The rest of `analyseLine` for a line with keywords; apart, so that the usual line without
// any takes a short way.
std::string_view analyseKeywordLine(LineContext& context, KeywordSet lineKeywords, std::size_t rest,
                                    std::size_t readableAfter) {
  WorkLine& line = context.line;
  const std::string_view sourceLine = line.text;
  InvestigationList& investigations = context.investigations;
  const KeywordMatches& matches = context.keywordMatches;
  investigations.scanInvestigations(lineKeywords);
  scanEnhancements(sourceLine, lineKeywords, context.enhancements);
  investigations.flushOccurrences();
  // Pieces without a keyword come back unchanged, so such a line converts to itself.
  if (!lineKeywords.containsAny(kDispatchKeywords) || rest >= sourceLine.size()) {
    return sourceLine;
  }

  line.converted.clear();
  const std::span<const KeywordMatches::Match> held = matches.held();
  // Past the last match held, a piece is searched instead.
  const bool allHeld = matches.complete();
  const std::size_t knownUpTo = allHeld ? sourceLine.size() : held.back().position;
  std::size_t next = 0;
  // Pieces without a keyword come back unchanged: the line up to `copied` is in `converted`,
  // and such pieces (the line number with them) are copied with whatever follows them.
  std::size_t copied = 0;
  PieceKeywords piece;
  while (line.scanPos <= static_cast<Whole>(sourceLine.size())) {
    auto first = static_cast<std::size_t>(line.scanPos - 1);
    while (next < held.size() && held[next].position < first) ++next;
    // No keyword from here on: the rest of the line stays as it is.
    if (allHeld && next == held.size()) break;
    // Every colon ends a piece, so a piece begins after the last colon in front of the next
    // keyword; the pieces before it hold none and stay as they are.
    if (next < held.size()) {
      std::size_t start = held[next].position;
      while (start > first && sourceLine[start - 1] != ':') --start;
      first = start;
      line.scanPos = static_cast<Whole>(first) + 1;
    }
    const std::size_t end = statementEnd(sourceLine, first, readableAfter);
    piece.clear();
    if (end <= knownUpTo) {
      for (; next < held.size() && held[next].position < end; ++next) {
        const KeywordMatches::Match match = held[next];
        // A keyword that runs on past a cut before THEN or ELSE is in neither piece.
        if (match.position + kKeywordTexts[match.keyword].size() <= end) {
          piece.note(match.keyword, static_cast<Whole>(match.position - first) + 1);
        }
      }
    } else {
      notePieceKeywords(sourceLine.substr(first, end - first), lineKeywords, piece);
    }
    if (piece.empty()) {
      line.scanPos = static_cast<Whole>(end) + 1;
      continue;
    }
    line.converted.append(sourceLine.substr(copied, first - copied));
    takeStatement(line, end);
    dispatchStatement(context, piece);
    line.converted += line.statement;
    copied = end;
  }
  // No piece dispatched: the line converts to itself.
  if (copied == 0) return sourceLine;
  line.converted.append(sourceLine.substr(copied));
  // The bytes after it that may be read lie in its own storage.
  line.converted.reserve(line.converted.size() + std::min(readableAfter, kMostReadableAfter));
  return line.converted;
}

}  // namespace

}  // namespace rivlet
