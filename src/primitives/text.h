#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rivlet {

/// A byte string; no character set is ever applied. Positions count from 1.
using Text = std::string;
/// Every position, length, count and code derived from a number.
using Whole = std::int64_t;

/// Position of `pattern` in `text` at or after `start`, 0 when absent (see the edge rules
/// for a start below 1, past the end, or an empty pattern).
Whole findText(Whole start, std::string_view text, std::string_view pattern);
inline Whole findText(std::string_view text, std::string_view pattern) {
  return findText(1, text, pattern);
}

/// `findText` in the upper-case copy of `text` (a to z made capitals) of a `pattern` without
/// small letters, without making the copy.
Whole findInUpperCase(Whole start, std::string_view text, std::string_view pattern);
inline Whole findInUpperCase(std::string_view text, std::string_view pattern) {
  return findInUpperCase(1, text, pattern);
}

/// The byte with a to z made capitals (`upperCase`) or A to Z made small (`lowerCase`); every
/// other byte as it is.
constexpr char upperCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char lowerCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// True when `pattern` (without small letters) stands at the 0-based `at` of the upper-case
/// copy of `text`, without making the copy.
inline bool standsInUpperCase(std::string_view text, std::size_t at, std::string_view pattern) {
  if (at > text.size() || text.size() - at < pattern.size()) return false;
  for (std::size_t j = 0; j < pattern.size(); ++j) {
    if (upperCase(text[at + j]) != pattern[j]) return false;
  }
  return true;
}

/// The first (last) `count` characters of `text`; the count is clipped to the text.
Text leftText(std::string_view text, Whole count);
Text rightText(std::string_view text, Whole count);

/// True when `text` holds a CR or an LF.
inline bool holdsLineEnd(std::string_view text) {
  for (const char c : text) {
    if (c == '\r' || c == '\n') return true;
  }
  return false;
}

/// `count` characters of code `code` (its low eight bits); empty for a count below 1.
Text repeatChar(Whole count, Whole code);

}  // namespace rivlet
