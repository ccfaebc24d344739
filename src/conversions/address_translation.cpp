#include "conversions/address_translation.h"

#include "primitives/number.h"

namespace rivlet {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The keywords after which a "-" begins an address, found as every keyword is: "PEEK (" with a
// blank is none.
constexpr std::array<std::string_view, 3> kAddressKeywords = {"POKE", "PEEK(", "CALL"};

std::size_t blanksBefore(std::string_view text, std::size_t at) {
  while (at > 0 && text[at - 1] == ' ') --at;
  return at;
}

}  // namespace

std::size_t negativeAddressStart(ProgramView statement, std::size_t run) {
  const std::string_view text = statement.text();
  const std::size_t minusEnd = blanksBefore(text, run);
  if (minusEnd == 0 || text[minusEnd - 1] != '-' ||
      statement.kindAt(minusEnd - 1) != ByteKind::kCode) {
    return run;
  }
  const std::size_t minus = minusEnd - 1;
  const std::size_t keywordEnd = blanksBefore(text, minus);
  for (const std::string_view keyword : kAddressKeywords) {
    if (keywordEnd >= keyword.size() &&
        standsInUpperCase(text, keywordEnd - keyword.size(), keyword) &&
        statement.allCode(keywordEnd - keyword.size(), keyword.size())) {
      return minus;
    }
  }
  return run;
}

std::optional<Number> negativeAddressValue(Number magnitude) {
  // The machine takes -32768 to -1 as 65536 + n in an address.
  constexpr Number kAddressRange = 65536;
  constexpr Number kMostNegative = 32768;
  if (magnitude < 1 || magnitude > kMostNegative) return std::nullopt;
  return kAddressRange - magnitude;
}

TranslationOutcome translateAddresses(ProgramView statement, AddressTable& table,
                                      ProgramText& out) {
  out.clear();
  TranslationOutcome outcome;
  const std::string_view text = statement.text();
  // A digit of the programmer's code: strings, remarks and data items are not code, and the
  // numbers a conversion wrote or replaced are not looked up (again).
  auto ownDigit = [&](std::size_t i) {
    return isDigit(text[i]) && statement.kindAt(i) == ByteKind::kCode;
  };
  // What stands before `copied` is in `out`; a run that is not found stays in the stretch
  // still to copy, so that most statements are copied in one piece.
  std::size_t copied = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && !ownDigit(i)) ++i;
    if (i == text.size()) break;
    // Letters, "&", "." and signs end a run: hexadecimal constants and names keep their
    // letters, and only the decimal digits among them are looked up.
    std::size_t start = i;
    while (i < text.size() && ownDigit(i)) ++i;
    const std::string_view run = text.substr(start, i - start);
    Number value = parseNumber(run);
    // A negative address: its "-" and blanks go with the digits, 65536 - n looked up.
    const std::size_t minus = negativeAddressStart(statement, start);
    if (const auto taken = negativeAddressValue(value); minus != start && taken) {
      value = *taken;
      start = minus;
    }
    outcome.lookedUp = true;
    const AddressAnswer answer = table.lookupAddress(value);
    if (!answer.found()) continue;
    out.append(statement.substr(copied, start - copied));
    out.appendReplacedNumber(answer.nec);
    outcome.replaced = true;
    copied = i;
  }
  out.append(statement.substr(copied));
  return outcome;
}

ConversionResult translateStatement(ProgramView statement, AddressTable& table,
                                    ProgramText& out) {
  if (table.missing()) return unconverted(statement.text(), kNoTable);
  const TranslationOutcome outcome = translateAddresses(statement, table, out);
  // The whole piece counts once, however many numbers were replaced.
  if (outcome.replaced) return converted(1);
  return unconverted(statement.text(), outcome.lookedUp ? kAddressNotFound : kNotANumber);
}

}  // namespace rivlet
