#include "conversions/print_at.h"

#include "analysis/run_stop.h"
#include "primitives/number.h"

namespace rivlet {

namespace {

constexpr double kRowLength = 40;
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
  line.statement.erase(0, cut);
  const Text saved = line.statement;
  const std::string_view statement = saved;

  const Whole firstComma = findText(statement, ",");
  if (firstComma == 0) failWithoutComma(context);
  const Whole open = findText(statement, "(");
  const Whole close = findText(statement, ")");
  const Whole at = findText(statement, "@");
  const Whole positionStart = at + 1;

  Whole endingComma = firstComma;
  // A first comma inside the position's parentheses (FNA(1,2), A(I,J)) belongs to it.
  if (open != 0 && open < firstComma && close > firstComma) {
    endingComma = findText(close, statement, ",");
    if (endingComma == 0) failWithoutComma(context);
  }

  const Text positionText = midText(statement, positionStart, endingComma - positionStart);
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

  Text locate;
  if (!notPlain) {
    const auto column = static_cast<Number>(wholeRemainder(positionValue, kRowLength));
    const auto row = static_cast<Number>(wholeQuotient(positionValue, kRowLength));
    locate = "LOCATE" + trimLeft(numberText(column)) + "," + trimLeft(numberText(row)) + ":";
  } else if (hasOperator) {
    locate = "LOCATE(" + positionText + ")MOD40,(" + positionText + ")\\40:";
  } else {
    locate = "LOCATE" + positionText + "MOD40," + positionText + "\\40:";
  }

  const Text printList = trimLeft(midText(statement, endingComma + 1));
  // An empty literal anywhere drops the whole list.
  if (printList.find("\"\"") != Text::npos) {
    line.statement = std::move(locate);
  } else {
    line.statement = std::move(locate);
    line.statement += "PRINT";
    line.statement += printList;
  }
}

}  // namespace rivlet
