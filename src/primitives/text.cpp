#include "primitives/text.h"

#include <algorithm>

namespace rivlet {

namespace {

// The edge rules of a search for `pattern` at or after `start`; `search(from)` finds a
// non-empty pattern from the 0-based `from` on and gives its 0-based place or npos.
template <typename Search>
Whole searchFrom(Whole start, std::string_view text, std::string_view pattern, Search search) {
  if (text.empty()) return 0;
  if (start <= 0) {
    if (pattern.empty()) return 0;
    start = 1;
  }
  const auto length = static_cast<Whole>(text.size());
  if (start > length) return 0;
  if (pattern.empty()) return start;
  if (static_cast<Whole>(pattern.size()) > length - start + 1) return 0;
  const std::size_t found = search(static_cast<std::size_t>(start - 1));
  return found == std::string_view::npos ? 0 : static_cast<Whole>(found) + 1;
}

// The 0-based place of `pattern` (without small letters) in the upper-case copy of `text` from
// `from` on, or npos. The copy is never made: a byte matches a capital exactly when it equals
// the capital with the case bit (0x20) set in both, and any other byte must be equal as it is.
std::size_t findUpperFrom(std::string_view text, std::string_view pattern, std::size_t from) {
  auto caseBitOf = [](char c) -> unsigned char { return c >= 'A' && c <= 'Z' ? 0x20 : 0; };
  for (std::size_t at = from; at + pattern.size() <= text.size(); ++at) {
    std::size_t j = 0;
    while (j < pattern.size() &&
           (static_cast<unsigned char>(text[at + j]) | caseBitOf(pattern[j])) ==
               (static_cast<unsigned char>(pattern[j]) | caseBitOf(pattern[j]))) {
      ++j;
    }
    if (j == pattern.size()) return at;
  }
  return std::string_view::npos;
}

}  // namespace

Whole findText(Whole start, std::string_view text, std::string_view pattern) {
  return searchFrom(start, text, pattern, [&](std::size_t from) {
    return pattern.size() == 1 ? text.find(pattern.front(), from) : text.find(pattern, from);
  });
}

Whole findInUpperCase(Whole start, std::string_view text, std::string_view pattern) {
  return searchFrom(start, text, pattern,
                    [&](std::size_t from) { return findUpperFrom(text, pattern, from); });
}

Text leftText(std::string_view text, Whole count) {
  count = std::clamp<Whole>(count, 0, static_cast<Whole>(text.size()));
  return Text(text.substr(0, static_cast<std::size_t>(count)));
}

Text rightText(std::string_view text, Whole count) {
  count = std::clamp<Whole>(count, 0, static_cast<Whole>(text.size()));
  return Text(text.substr(text.size() - static_cast<std::size_t>(count)));
}

Text repeatChar(Whole count, Whole code) {
  if (count < 1) return {};
  return Text(static_cast<std::size_t>(count), static_cast<char>(code & 0xFF));
}

}  // namespace rivlet
