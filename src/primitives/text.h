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

/// `findText` in `upperText(text)` of a `pattern` without small letters, without the copy.
Whole findInUpperCase(Whole start, std::string_view text, std::string_view pattern);
inline Whole findInUpperCase(std::string_view text, std::string_view pattern) {
  return findInUpperCase(1, text, pattern);
}

/// The piece of `text` from `start`, `count` characters long; clipped, never fails.
Text midText(std::string_view text, Whole start, Whole count);
/// `text` from `start` to its end.
Text midText(std::string_view text, Whole start);
Text leftText(std::string_view text, Whole count);
Text rightText(std::string_view text, Whole count);

/// Remove leading / trailing spaces (code 32 only; tabs stay).
Text trimLeft(std::string_view text);
Text trimRight(std::string_view text);

/// a-z become A-Z; every other byte, 128 and above included, stays.
Text upperText(std::string_view text);
/// Writes the upper-case copy of `text` into `out`, reusing its storage.
void upperTextInto(std::string_view text, std::string& out);

/// The one-character text of `code`; fault 5 outside 0 to 255.
Text charText(Whole code);
/// The code of the first character; fault 5 for an empty text.
Whole charCode(std::string_view text);
/// `count` characters of code `code` (its low eight bits); empty for a count below 1.
Text repeatChar(Whole count, Whole code);

}  // namespace rivlet
