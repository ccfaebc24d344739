#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace rivlet {

/// Every text the analysis looks for in an upper-case copy of a line, by index.
inline constexpr std::array<std::string_view, 21> kKeywordTexts = {
    // investigation rows
    "MDM:", "COM:", "VARPTR", "KEYOFF", "KEY OFF", "KEYON", "KEY ON", "ONKEY", "ON KEY", "MID$",
    "LOADM", "SAVEM", "MAXRAM",
    // enhancement signs
    "LINE", "CHR$",
    // dispatch keywords
    "PRINT@", "PRINT @", "POKE", "PEEK", "HIMEM", "CALL"};

/// A set of keyword indices.
class KeywordSet {
 public:
  constexpr KeywordSet() = default;
  constexpr bool contains(std::size_t index) const { return (bits_ >> index) & 1u; }
  constexpr bool containsAny(KeywordSet other) const { return (bits_ & other.bits_) != 0; }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr void add(std::size_t index) { bits_ |= 1u << index; }

 private:
  std::uint32_t bits_ = 0;
};

/// The index of a keyword text; a text that is not one fails to compile where it is constant.
constexpr std::size_t keywordIndex(std::string_view text) {
  for (std::size_t i = 0; i < kKeywordTexts.size(); ++i) {
    if (kKeywordTexts[i] == text) return i;
  }
  throw "not a keyword text";
}

/// The set of the given keyword texts; empty texts are skipped.
constexpr KeywordSet keywordSetOf(std::initializer_list<std::string_view> texts) {
  KeywordSet set;
  for (const std::string_view text : texts) {
    if (!text.empty()) set.add(keywordIndex(text));
  }
  return set;
}

/// The keywords that occur anywhere in the upper-case copy of `text`, found in one pass over
/// `text` itself (in whatever case): the same answers as a substring search for each in the
/// copy, at the cost of one.
KeywordSet scanKeywords(std::string_view text);

}  // namespace rivlet
