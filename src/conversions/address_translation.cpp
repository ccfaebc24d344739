#include "conversions/address_translation.h"

#include "primitives/number.h"

namespace rivlet {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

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
    const std::size_t start = i;
    while (i < text.size() && ownDigit(i)) ++i;
    const std::string_view run = text.substr(start, i - start);
    const Number value = parseNumber(run);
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
