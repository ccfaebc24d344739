#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "rules/rules.h"
#include "scan/keyword_scanner.h"

namespace rivlet {

using scan::KeywordPlace;

/// The scanner of the rules' keywords; a keyword's id is its index in
/// `rules::kScannedKeywords`.
inline constexpr scan::KeywordScanner kLineScanner{rules::kScannedKeywords};

// The scanner's limits, each where a keyword of the rules would meet it.
namespace detail {
constexpr bool everyKeyword(bool (*holds)(std::string_view)) {
  for (const std::string_view keyword : rules::kScannedKeywords) {
    if (!holds(keyword)) return false;
  }
  return true;
}
}  // namespace detail
static_assert(detail::everyKeyword([](std::string_view k) {
                return !k.empty() && k.size() <= scan::KeywordScanner::kLongest;
              }),
              "a keyword of more than KeywordScanner::kLongest bytes: compare it in more words "
              "in KeywordScanner::placesAt and raise kLongest");
static_assert(rules::kScannedKeywords.size() <= scan::KeywordScanner::kMostKeywords,
              "more keywords than KeywordScanner::kMostKeywords: keep the scanner's ids in more "
              "than a byte");
static_assert(detail::everyKeyword([](std::string_view k) {
                for (const char c : k) {
                  if (c >= 'a' && c <= 'z') return false;
                }
                return true;
              }),
              "write the keyword in capitals: keywords are found as in the line's upper-case copy");
static_assert(detail::everyKeyword([](std::string_view k) {
                for (const char c : k) {
                  if (c == '\0' || c == '\r' || c == '\n' || c == '\x1a') return false;
                }
                return true;
              }),
              "a keyword with a zero byte (the scanner's padding) or a line end (it would be found "
              "across two lines of a block): leave the byte out");

/// A set of keyword ids.
class KeywordSet {
 public:
  constexpr bool contains(std::size_t id) const { return ((bits_ >> id) & 1) != 0; }
  constexpr bool containsAny(KeywordSet other) const { return (bits_ & other.bits_) != 0; }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr void add(std::size_t id) { bits_ |= std::uint64_t{1} << id; }
  constexpr void addAll(KeywordSet other) { bits_ |= other.bits_; }

 private:
  std::uint64_t bits_ = 0;
};
static_assert(rules::kScannedKeywords.size() <= 64,
              "more scanned keywords than KeywordSet has bits: widen KeywordSet");

/// The set of the given keyword texts (empty texts are skipped); a text that is not a scanned
/// keyword fails to compile where it is constant.
constexpr KeywordSet keywordSetOf(std::initializer_list<std::string_view> texts) {
  KeywordSet set;
  for (const std::string_view text : texts) {
    if (!text.empty()) set.add(rules::keywordId(text));
  }
  return set;
}

/// The keyword places of the lines of a block of text (the read buffer the lines come from),
/// found in one scan of the block and handed out line by line; a line that does not lie in the
/// block, or comes before one handed out already, is scanned on its own.
class BlockPlaces {
 public:
  /// Scans `block`, whose bytes must stay as they are while its lines are asked for.
  void scanBlock(std::string_view block);
  /// Forgets the block: every line is scanned on its own.
  void forget();
  /// The places of `line`, positions counted from its start, valid until the next call.
  std::span<const KeywordPlace> placesOf(std::string_view line) {
    // The usual line: in the block, after those handed out, and no place of the block before
    // its end.
    const auto at = reinterpret_cast<std::uintptr_t>(line.data());
    const auto begin = reinterpret_cast<std::uintptr_t>(block_.data());
    if (block_.data() != nullptr && at >= begin + handedOut_ &&
        at + line.size() <= begin + block_.size()) {
      const std::size_t start = at - begin;
      handedOut_ = start + line.size();
      if (next_ == blockPlaces_.size() || blockPlaces_[next_].position >= handedOut_) return {};
      return placesInBlock(start);
    }
    return placesFound(line);
  }

 private:
  std::span<const KeywordPlace> placesInBlock(std::size_t start);
  std::span<const KeywordPlace> placesFound(std::string_view line);

  std::string_view block_;
  // The places of the block in order; those handed out are counted from their line's start.
  std::vector<KeywordPlace> blockPlaces_;
  std::size_t next_ = 0;       // the first place of the block not handed out
  std::size_t handedOut_ = 0;  // the end of the last line handed out, in the block
  std::vector<KeywordPlace> linePlaces_;
};

}  // namespace rivlet
