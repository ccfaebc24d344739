#include "conversions/print_at.h"

#include <algorithm>

#include "primitives/number.h"

namespace rivlet {

namespace {

constexpr double kRowLength = 40;
constexpr int kLastPlainCode = 64;  // "@": every code above it is more than a plain number
// Up to seven digits are their whole number exactly, as `parseNumber` of them gives.
constexpr std::size_t kExactDigits = 7;

bool isOperator(char c) {
  return c == '*' || c == '+' || c == '-' || c == '/' || c == '\\' || c == '^';
}

struct PositionKind {
  bool notPlain = false;  // a byte above "@" or an operator: more than a plain number
  bool hasOperator = false;
  bool onlyDigits = true;  // nothing but decimal digits (an empty text too)
};

PositionKind kindOf(std::string_view text) {
  PositionKind kind;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) > kLastPlainCode) kind.notPlain = true;
    if (isOperator(c)) {
      kind.notPlain = true;
      kind.hasOperator = true;
    }
    if (c < '0' || c > '9') kind.onlyDigits = false;
  }
  return kind;
}

ConversionResult withoutComma() { return endingTheRun(kNoCommaMessage); }

}  // namespace

ConversionResult convertPrintAt(std::string_view piece, std::size_t keywordAt, Text& out) {
  // The statement from the keyword on, PRINT@ or PRINT @: its "@" comes before every comma
  // and parenthesis.
  const std::string_view statement = piece.substr(keywordAt);
  const std::size_t at = statement[5] == '@' ? 5 : 6;
  const std::size_t firstComma = statement.find(',', at);
  if (firstComma == std::string_view::npos) return withoutComma();

  std::size_t endingComma = firstComma;
  // A first comma inside the position's parentheses (FNA(1,2), A(I,J)) belongs to it: an
  // opening one before it, and the first closing one after it.
  if (statement.substr(0, firstComma).find('(', at) != std::string_view::npos) {
    const std::size_t close = statement.find(')');
    if (close != std::string_view::npos && close > firstComma) {
      endingComma = statement.find(',', close);
      if (endingComma == std::string_view::npos) return withoutComma();
    }
  }

  const std::string_view positionText = statement.substr(at + 1, endingComma - at - 1);
  const PositionKind kind = kindOf(positionText);
  const Number positionValue =
      kind.onlyDigits && !positionText.empty() && positionText.size() <= kExactDigits
          ? static_cast<Number>(digitRunValue(positionText))
          : parseNumber(positionText);

  out.assign("LOCATE");
  if (!kind.notPlain && positionValue >= 0 && positionValue < 1e7F &&
      positionValue == static_cast<Number>(static_cast<long>(positionValue))) {
    // A whole position, the usual case: the same figures without rounding and dividing
    // floating point.
    const auto position = static_cast<long>(positionValue);
    const auto rowLength = static_cast<long>(kRowLength);
    appendSmallCount(out, position % rowLength);
    out += ',';
    appendSmallCount(out, position / rowLength);
  } else if (!kind.notPlain) {
    appendBareNumber(out, static_cast<Number>(wholeRemainder(positionValue, kRowLength)));
    out += ',';
    appendBareNumber(out, static_cast<Number>(wholeQuotient(positionValue, kRowLength)));
  } else if (kind.hasOperator) {
    out.append("(").append(positionText).append(")MOD40,(").append(positionText).append(")\\40");
  } else {
    out.append(positionText).append("MOD40,").append(positionText).append("\\40");
  }
  out += ':';

  std::string_view printList = statement.substr(endingComma + 1);
  printList.remove_prefix(std::min(printList.find_first_not_of(' '), printList.size()));
  // An empty literal anywhere drops the whole list.
  if (printList.find("\"\"") == std::string_view::npos) {
    out += "PRINT";
    out += printList;
  }
  return converted(1, keywordAt);
}

}  // namespace rivlet
