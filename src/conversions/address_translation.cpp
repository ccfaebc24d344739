#include "conversions/address_translation.h"

namespace rivlet {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Text translateAddresses(std::string_view text, AddressTable& table) {
  Text out;
  translateAddresses(text, table, out);
  return out;
}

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
    const Number nec = table.lookupAddress(parseNumber(text.substr(start, i - start)));
    if (nec == -1) continue;
    out.append(text.substr(copied, start - copied));
    appendBareNumber(out, nec);
    copied = i;
  }
  out.append(text.substr(copied));
}

}  // namespace rivlet
