#include "conversions/print_at.h"

#include <algorithm>

#include "analysis/run_stop.h"
#include "primitives/number.h"

namespace rivlet {

namespace {

constexpr double kRowLength = 40;
constexpr int kLastPlainCode = 64;  // "@": every code above it is more than a plain number

// The first `c` in `text` from `from` on, or npos: a loop, for the few bytes these searches
// usually pass over.
std::size_t findByte(std::string_view text, char c, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == c) return i;
  }
  return std::string_view::npos;
}

bool holdsEmptyLiteral(std::string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '"' && text[i + 1] == '"') return true;
  }
  return false;
}

bool isOperator(char c) {
  return c == '*' || c == '+' || c == '-' || c == '/' || c == '\\' || c == '^';
}

[[noreturn]] void failWithoutComma(LineContext& context) {
  Console& console = context.console;
  console.consoleWrite("\a");
  console.printLine(context.line.text);
  console.consoleEndLine();
  console.printLine(kNoCommaMessage);
  throw ConversionAbort();
}

}  // namespace

void convertPrintAt(LineContext& context) {
  WorkLine& line = context.line;
  raiseCount(context.counters.printAtCount);

  // Whatever stands in front of the keyword ("THEN ", a blank after a colon) moves out.
  const auto cut = static_cast<std::size_t>(line.keywordPos - 1);
  line.converted.append(line.statement, 0, cut);
  // The saved statement: the piece from the keyword on, left as it is until the end.
  const std::string_view statement = std::string_view(line.statement).substr(cut);

  // The statement begins with the keyword, PRINT@ or PRINT @: its "@" comes before every
  // comma and parenthesis.
  const std::size_t atIndex = statement[5] == '@' ? 5 : 6;
  const std::size_t comma = findByte(statement, ',', atIndex);
  if (comma == std::string_view::npos) failWithoutComma(context);
  const auto firstComma = static_cast<Whole>(comma) + 1;
  const auto at = static_cast<Whole>(atIndex) + 1;
  const Whole positionStart = at + 1;

  Whole endingComma = firstComma;
  // A first comma inside the position's parentheses (FNA(1,2), A(I,J)) belongs to it: an
  // opening one before it, and the first closing one after it.
  if (findByte(statement.substr(0, comma), '(', atIndex) != std::string_view::npos) {
    const Whole close = findText(statement, ")");
    if (close > firstComma) {
      endingComma = findText(close, statement, ",");
      if (endingComma == 0) failWithoutComma(context);
    }
  }

  const std::string_view positionText = statement.substr(
      static_cast<std::size_t>(at), static_cast<std::size_t>(endingComma - positionStart));
  const Number positionValue = parseNumber(positionText);
  bool notPlain = false;
  bool hasOperator = false;
  for (const char c : positionText) {
    if (static_cast<unsigned char>(c) > kLastPlainCode) notPlain = true;
    if (isOperator(c)) {
      notPlain = true;
      hasOperator = true;
    }
  }

  Text& out = context.scratch;
  out.assign("LOCATE");
  if (!notPlain && positionValue >= 0 && positionValue < 1e7F &&
      positionValue == static_cast<Number>(static_cast<long>(positionValue))) {
    // A whole position, the usual case: the same figures without rounding and dividing
    // floating point.
    const auto position = static_cast<long>(positionValue);
    const auto rowLength = static_cast<long>(kRowLength);
    appendSmallCount(out, position % rowLength);
    out += ',';
    appendSmallCount(out, position / rowLength);
  } else if (!notPlain) {
    const auto column = static_cast<Number>(wholeRemainder(positionValue, kRowLength));
    const auto row = static_cast<Number>(wholeQuotient(positionValue, kRowLength));
    appendBareNumber(out, column);
    out += ',';
    appendBareNumber(out, row);
  } else if (hasOperator) {
    out += '(';
    out += positionText;
    out += ")MOD40,(";
    out += positionText;
    out += ")\\40";
  } else {
    out += positionText;
    out += "MOD40,";
    out += positionText;
    out += "\\40";
  }
  out += ':';

  std::string_view printList = statement.substr(static_cast<std::size_t>(endingComma));
  printList.remove_prefix(std::min(printList.find_first_not_of(' '), printList.size()));
  // An empty literal anywhere drops the whole list.
  if (!holdsEmptyLiteral(printList)) {
    out += "PRINT";
    out += printList;
  }
  line.statement.swap(out);
}

}  // namespace rivlet
