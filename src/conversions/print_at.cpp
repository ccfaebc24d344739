#include "conversions/print_at.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "analysis/run_stop.h"
#include "primitives/number.h"

namespace rivlet {

namespace {

constexpr std::uint32_t kRowLength = 40;
constexpr Number kLargeWhole = 16777216;  // 2 to the 24th: every whole number below is exact

void appendDigits(Text& out, std::uint32_t value) {
  if (value < 10) {
    out += static_cast<char>('0' + value);
    return;
  }
  char digits[10];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}
constexpr int kLastPlainCode = 64;  // "@": every code above it is more than a plain number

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

  // The first comma, and in front of it the first "(" and ")" (1-based, 0 when absent). The
  // statement begins with the keyword, PRINT@ or PRINT @, so its "@" comes before every comma.
  const Whole at = statement.size() > 5 && statement[5] == '@' ? 6 : 7;
  const std::size_t comma = statement.find(',');
  if (comma == std::string_view::npos) failWithoutComma(context);
  const Whole firstComma = static_cast<Whole>(comma) + 1;
  const std::string_view beforeComma = statement.substr(0, comma);
  auto positionIn = [](std::string_view text, char c) -> Whole {
    const std::size_t found = text.find(c);
    return found == std::string_view::npos ? 0 : static_cast<Whole>(found) + 1;
  };
  const Whole open = positionIn(beforeComma, '(');
  const Whole closeBeforeComma = open == 0 ? 0 : positionIn(beforeComma, ')');
  const Whole positionStart = at + 1;

  Whole endingComma = firstComma;
  // A first comma inside the position's parentheses (FNA(1,2), A(I,J)) belongs to it: a "("
  // in front of the comma, and the first ")" after the comma.
  if (open != 0 && closeBeforeComma == 0) {
    const Whole close = findText(firstComma + 1, statement, ")");
    if (close != 0) {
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
  if (!notPlain && positionValue >= 0 && positionValue < kLargeWhole &&
      positionValue == std::trunc(positionValue)) {
    // The usual position, a whole number: the same column and row in whole arithmetic.
    const auto value = static_cast<std::uint32_t>(positionValue);
    appendDigits(out, value % kRowLength);
    out += ',';
    appendDigits(out, value / kRowLength);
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
  if (printList.find("\"\"") == std::string_view::npos) {
    out += "PRINT";
    out += printList;
  }
  line.statement.swap(out);
}

}  // namespace rivlet
