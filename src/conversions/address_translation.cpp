#include "conversions/address_translation.h"

namespace rivlet {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void appendLookedUp(std::string_view run, AddressTable& table, Text& out) {
  const Number nec = table.lookupAddress(parseNumber(run));
  if (nec == -1) {
    out += run;
  } else {
    appendBareNumber(out, nec);
  }
}

}  // namespace

Text translateAddresses(std::string_view text, AddressTable& table) {
  Text out;
  translateAddresses(text, table, out);
  return out;
}

void translateAddresses(std::string_view text, AddressTable& table, Text& out) {
  out.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t plain = i;
    while (i < text.size() && !isDigit(text[i])) ++i;
    out.append(text.substr(plain, i - plain));
    if (i == text.size()) break;
    // Letters, "&", "." and signs end a run: hexadecimal constants and names keep their
    // letters, and only the decimal digits among them are looked up.
    const std::size_t start = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    appendLookedUp(text.substr(start, i - start), table, out);
  }
}

}  // namespace rivlet
