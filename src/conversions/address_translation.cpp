#include "conversions/address_translation.h"

#include "primitives/number.h"

namespace rivlet {

namespace {

// Up to seven digits are their whole number exactly, as `parseNumber` of them gives.
constexpr std::size_t kExactDigits = 7;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void translateAddresses(std::string_view text, AddressTable& table, Text& out) {
  out.clear();
  // What stands before `copied` is in `out`; a run that is not found stays in the stretch
  // still to copy, so that most statements are copied in one piece.
  std::size_t copied = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && !isDigit(text[i])) ++i;
    if (i == text.size()) break;
    // Letters, "&", "." and signs end a run: hexadecimal constants and names keep their
    // letters, and only the decimal digits among them are looked up.
    const std::size_t start = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    const std::string_view run = text.substr(start, i - start);
    const Number value =
        run.size() <= kExactDigits ? static_cast<Number>(digitRunValue(run)) : parseNumber(run);
    const AddressAnswer answer = table.lookupAddress(value);
    if (!answer.found()) continue;
    out.append(text.substr(copied, start - copied));
    appendBareNumber(out, answer.nec);
    copied = i;
  }
  out.append(text.substr(copied));
}

ConversionResult translateStatement(std::string_view statement, AddressTable& table, Text& out) {
  if (table.missing()) return unconverted(statement, kNoTable);
  translateAddresses(statement, table, out);
  // The whole piece counts once, however many numbers changed.
  if (out != statement) return converted(1);
  return unconverted(statement, kAddressNotFound);
}

}  // namespace rivlet
