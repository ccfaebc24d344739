#include "conversions/call.h"

#include <array>

#include "conversions/peek_himem.h"
#include "primitives/number.h"

namespace rivlet {

Number splitCallArguments(std::string_view argumentText, Text& aText, Text& hlText,
                          bool& fourthArgument) {
  fourthArgument = false;
  std::array<Text, 3> arguments;
  const std::size_t first = argumentText.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0;
  argumentText.remove_prefix(first);
  if (argumentText.front() < '0' || argumentText.front() > '9') return 0;
  std::size_t current = 0;
  std::size_t commas = 0;
  for (const char c : argumentText) {
    if (c == ',') {
      ++commas;
      if (current < arguments.size() - 1) ++current;
    } else if (commas >= arguments.size()) {
      // There is no register left for a fourth argument; a blank (the one before an ELSE
      // piece) is none.
      if (c != ' ') fourthArgument = true;
    } else {
      arguments[current] += c;
    }
  }
  aText = std::move(arguments[1]);
  hlText = std::move(arguments[2]);
  return parseNumber(arguments[0]);
}

bool hasCharAboveNine(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) > '9') return true;
  }
  return false;
}

void convertCall(LineContext& context) {
  WorkLine& line = context.line;
  line.keywordPos = findInUpperCase(line.statement, "CALL");
  bool endedWithColon = false;
  if (!line.statement.empty() && line.statement.back() == ':') {
    endedWithColon = true;
    line.statement.pop_back();
  }
  Text aText;
  Text hlText;
  Text highText;
  Text lowText;
  const auto cut = static_cast<std::size_t>(line.keywordPos - 1);
  line.converted.append(line.statement, 0, cut);
  line.statement.erase(0, cut);

  bool fourthArgument = false;
  Number address =
      splitCallArguments(std::string_view(line.statement).substr(4), aText, hlText, fourthArgument);

  // The reported statement never carries the piece's final colon; the colon or the blank
  // comes back at the end in every case.
  auto finish = [&] { line.statement += endedWithColon ? ':' : ' '; };

  if (fourthArgument) {
    context.investigations.noteFailure(line.statement, kTooManyArguments);
    return finish();
  }
  if (!context.tableMissing) address = context.table.lookupAddress(address);
  // The lookup itself may have found NEC100.DAT gone.
  if (context.tableMissing) {
    context.investigations.noteFailure(line.statement, kNoTable);
    return finish();
  }
  if (address == -1) {
    context.investigations.noteFailure(line.statement, kAddressNotFound);
    return finish();
  }

  if (!hlText.empty()) {
    if (!hasCharAboveNine(hlText)) {
      const Number value = parseNumber(hlText);
      const auto high = static_cast<Number>(wholeQuotient(value, 256));
      // The low byte comes from the value itself, not rounded: 300.5 gives 44.5.
      lowText = trimLeft(numberText(static_cast<double>(value) - static_cast<double>(high) * 256));
      highText = trimLeft(numberText(high));
    } else {
      highText = "(" + hlText + ")\\256";
      lowText = "(" + hlText + ")-(256*((" + hlText + ")\\256))";
    }
  }

  Text out;
  if (!lowText.empty()) out += "POKE63912," + lowText + ":";
  if (!highText.empty()) out += "POKE63913," + highText + ":";
  if (!aText.empty()) out += "POKE63911," + aText + ":";
  out += "EXEC" + trimLeft(numberText(address));
  line.statement = std::move(out);
  raiseCount(context.counters.callCount);
  finish();
}

}  // namespace rivlet
