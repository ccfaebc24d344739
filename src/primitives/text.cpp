#include "primitives/text.h"

#include <algorithm>
#include <cstring>

#include "primitives/byte_scan.h"
#include "primitives/fault.h"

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

}  // namespace

Whole findText(Whole start, std::string_view text, std::string_view pattern) {
  return searchFrom(start, text, pattern, [&](std::size_t from) {
    return pattern.size() == 1 ? text.find(pattern.front(), from) : text.find(pattern, from);
  });
}

Whole findInUpperCase(Whole start, std::string_view text, std::string_view pattern) {
  return searchFrom(start, text, pattern, [&](std::size_t from) {
    const std::size_t rest = text.size() - from;
    const std::size_t found = byte_scan::findInUpperCase(text.data() + from, rest, pattern);
    return found == rest ? std::string_view::npos : from + found;
  });
}

Text midText(std::string_view text, Whole start, Whole count) {
  if (start <= 0) {
    // The piece covers the same stretch as if the text went on to the left: it ends at
    // start + count - 1, worked out so that no extreme start or count can overflow.
    if (count <= 0) return {};
    count = start + (count - 1);
    start = 1;
  }
  const auto length = static_cast<Whole>(text.size());
  if (count <= 0 || start > length) return {};
  count = std::min(count, length - start + 1);
  return Text(text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

Text midText(std::string_view text, Whole start) {
  if (start <= 0) start = 1;
  if (start > static_cast<Whole>(text.size())) return {};
  return Text(text.substr(static_cast<std::size_t>(start - 1)));
}

Text leftText(std::string_view text, Whole count) {
  count = std::clamp<Whole>(count, 0, static_cast<Whole>(text.size()));
  return Text(text.substr(0, static_cast<std::size_t>(count)));
}

Text rightText(std::string_view text, Whole count) {
  count = std::clamp<Whole>(count, 0, static_cast<Whole>(text.size()));
  return Text(text.substr(text.size() - static_cast<std::size_t>(count)));
}

Text trimLeft(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? Text() : Text(text.substr(first));
}

Text trimRight(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? Text() : Text(text.substr(0, last + 1));
}

void upperTextInto(std::string_view text, std::string& out) {
  out.assign(text);  // reuses the storage; a resize would first clear the bytes
  byte_scan::upperBytes(out.data(), out.data(), out.size());
}

Text upperText(std::string_view text) {
  Text out;
  upperTextInto(text, out);
  return out;
}

Text charText(Whole code) {
  if (code < 0 || code > 255) throw Fault(fault_code::kIllegalArgument);
  return Text(1, static_cast<char>(code));
}

Whole charCode(std::string_view text) {
  if (text.empty()) throw Fault(fault_code::kIllegalArgument);
  return static_cast<unsigned char>(text.front());
}

Text repeatChar(Whole count, Whole code) {
  if (count < 1) return {};
  return Text(static_cast<std::size_t>(count), static_cast<char>(code & 0xFF));
}

}  // namespace rivlet
