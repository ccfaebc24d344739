#include "conversions/print_at.h"

#include <algorithm>
#include <array>
#include <span>

#include "primitives/number.h"
#include "rules/rules.h"
#include "rules/tokens.h"

namespace rivlet {

namespace {

constexpr double kRowLength = 40;
constexpr int kLastPlainCode = 64;  // "@": every code above it is more than a plain number

bool isOperator(char c) {
  return c == '*' || c == '+' || c == '-' || c == '/' || c == '\\' || c == '^';
}

struct PositionKind {
  bool notPlain = false;  // a byte above "@" or an operator: more than a plain number
  bool hasOperator = false;
};

PositionKind kindOf(std::string_view text) {
  PositionKind kind;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) > kLastPlainCode) kind.notPlain = true;
    if (isOperator(c)) {
      kind.notPlain = true;
      kind.hasOperator = true;
    }
  }
  return kind;
}

// What PRINT@ writes after a position that is not a plain number, before the row.
constexpr std::string_view kColumnPart = "MOD40,";

// The machine's BASIC reads keywords wherever they stand, so a position that ends in one of
// these reads as a keyword with the M of MOD: «RE» as REM (the rest of the statement a
// remark), «DI» as DIM, «HIME» as HIMEM. Each is the head of a keyword of the token table whose
// tail begins `kColumnPart`.
struct KeywordHeads {
  std::array<std::string_view, 16> heads{};
  std::size_t count = 0;
};
constexpr KeywordHeads kRunOnHeads = [] {
  KeywordHeads found;
  for (const std::string_view keyword : rules::kTokenKeywords) {
    for (std::size_t split = 1; split < keyword.size(); ++split) {
      if (!kColumnPart.starts_with(keyword.substr(split))) continue;
      if (found.count == found.heads.size()) throw "more keyword heads than kRunOnHeads holds";
      found.heads[found.count++] = keyword.substr(0, split);
    }
  }
  return found;
}();

bool runsIntoKeyword(std::string_view position) {
  for (const std::string_view head : std::span(kRunOnHeads.heads).first(kRunOnHeads.count)) {
    if (position.size() >= head.size() &&
        standsInUpperCase(position, position.size() - head.size(), head)) {
      return true;
    }
  }
  return false;
}

// A position that is a plain number, a minus allowed in front, below the first or past the
// last place of the 8 rows of 40 (both machines have them): the converted program would
// fail there or print elsewhere.
constexpr Whole kLastPosition = 319;
bool beyondTheScreen(std::string_view position, Number value) {
  std::string_view plain = position.substr(std::min(position.find_first_not_of(' '), position.size()));
  if (!plain.empty() && plain.front() == '-') plain.remove_prefix(1);
  if (kindOf(plain).notPlain) return false;
  const Whole whole = roundToWhole(value);
  return whole < 0 || whole > kLastPosition;
}

// A list that prints nothing but empty literals: "" and the blanks, separators and colon
// around them, in code.
bool printsOnlyEmptyLiterals(ProgramView list) {
  const std::string_view text = list.text();
  bool emptyLiteral = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == rules::kQuote && list.kindAt(i) == ByteKind::kString) {
      // A literal runs to the next quote; only "" holds nothing.
      if (i + 1 == text.size() || text[i + 1] != rules::kQuote) return false;
      emptyLiteral = true;
      ++i;
    } else if (!list.allCode(i, 1) || (c != ' ' && c != ';' && c != ',' && c != ':')) {
      return false;
    }
  }
  return emptyLiteral;
}

}  // namespace

ConversionResult convertPrintAt(const ConversionInput& input, ProgramText& out) {
  const std::size_t keywordAt = input.keywordAt;
  // The statement from the keyword on (PRINT@, PRINT @, ?@ or ? @), whose "@" is the first
  // of its code. Commas and parentheses count only in code.
  const ProgramView statement = input.piece.substr(keywordAt);
  const std::string_view code = statement.code();
  const std::size_t at = code.find('@');
  // An entry shows the statement from the keyword on, as written, without its final colon.
  std::string_view shown = statement.text();
  if (!code.empty() && code.back() == rules::kPieceSeparator) shown.remove_suffix(1);
  // A comma inside the position's parentheses (FNA(1,2), MID$(A$,2)) belongs to it. Without
  // an ending comma the piece goes on as it is.
  const std::size_t endingComma = statement.commaOutsideParentheses(at + 1);
  if (endingComma == statement.size()) return unconverted(shown, kNoComma);

  const ProgramView written = statement.substr(at + 1, endingComma - at - 1);
  const std::string_view positionText = written.text();
  const PositionKind kind = kindOf(positionText);
  const Number positionValue = parseNumber(positionText);

  out.clear();
  if (!kind.notPlain) {
    out.appendGeneratedBy([&](Text& text) {
      text += "LOCATE";
      appendBareNumber(text, static_cast<Number>(wholeRemainder(positionValue, kRowLength)));
      text += ',';
      appendBareNumber(text, static_cast<Number>(wholeQuotient(positionValue, kRowLength)));
    });
  } else if (kind.hasOperator) {
    out.appendGenerated("LOCATE");
    // The position as written, twice: still the programmer's text.
    out.appendGenerated("(");
    out.append(written);
    out.appendGenerated(")MOD40,(");
    out.append(written);
    out.appendGenerated(")\\40");
  } else {
    out.appendGenerated("LOCATE");
    out.append(written);
    // One blank keeps such a position and MOD apart; any other stays joined to it.
    if (runsIntoKeyword(positionText)) out.appendGenerated(" ");
    out.appendGenerated(kColumnPart);
    out.append(written);
    out.appendGenerated("\\40");
  }
  ProgramView printList = statement.substr(endingComma + 1);
  printList = printList.substr(std::min(printList.text().find_first_not_of(' '), printList.size()));
  // A list of nothing but empty literals (PRINT@40,""; only places the cursor) is dropped with
  // its PRINT; a remark behind it stays.
  const std::size_t remark = printList.remarkStart();
  if (!printsOnlyEmptyLiterals(printList.substr(0, remark))) {
    out.appendGenerated(":PRINT");
    out.append(printList);
  } else {
    out.appendGenerated(":");
    out.append(printList.substr(remark));
  }
  ConversionResult result = converted(1, keywordAt);
  if (beyondTheScreen(positionText, positionValue)) {
    result.reason = kBeyondTheScreen;
    result.reported = shown;
  }
  return result;
}

}  // namespace rivlet
