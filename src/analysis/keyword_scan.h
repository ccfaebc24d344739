#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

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

/// How the scan passes over the positions where no keyword can begin. All give the same
/// answers; the fastest the machine has is the default, and the tests try every one. A filter
/// the machine lacks is not run: the scan then goes one place at a time.
enum class KeywordFilter {
  kBytes,        // one position at a time
  kSse2,         // sixteen at a time, by comparing with each letter
  kNibbles,      // sixteen at a time, by four-bit table lookups (x86 machines with SSSE3)
  kWideNibbles,  // the same, thirty-two at a time (x86 machines with AVX2)
};
bool keywordFilterAvailable(KeywordFilter filter);
KeywordFilter bestKeywordFilter();

/// Where keywords begin in a line, in order of position. It holds a bounded number of them, so
/// that a huge line of keywords costs no more than its own size; past that, `complete` is false
/// and the ones after the last held must be searched for.
class KeywordMatches {
 public:
  static constexpr std::size_t kMostHeld = 1024;
  struct Match {
    std::size_t position;  // 0-based
    std::size_t keyword;
  };

  void clear() {
    size_ = 0;
    complete_ = true;
  }
  void add(std::size_t keyword, std::size_t position) {
    if (size_ < kMostHeld) {
      held_[size_++] = {position, keyword};
    } else {
      complete_ = false;
    }
  }
  std::span<const Match> held() const { return {held_.data(), size_}; }
  bool complete() const { return complete_; }

 private:
  // A fixed array: clearing it for every line costs nothing.
  std::array<Match, kMostHeld> held_;
  std::size_t size_ = 0;
  bool complete_ = true;
};

/// Bytes after a text that the scan may read when they are there (their values do not matter):
/// with them, it reads whole stretches and never copies the text's end.
inline constexpr std::size_t kScanReadsAfter = 64;

/// The keywords that occur anywhere in the upper-case copy of `text`, found in one pass over
/// `text` itself (in whatever case): the same answers as a substring search for each in the
/// copy, at the cost of one. `readableAfter` is how many bytes after the text may be read.
KeywordSet scanKeywords(std::string_view text, KeywordFilter filter = bestKeywordFilter(),
                        std::size_t readableAfter = 0);
/// `scanKeywords`, which also lists where each keyword of `listed` occurs (every occurrence,
/// overlapping ones too) in `matches`.
KeywordSet scanKeywords(std::string_view text, KeywordSet listed, KeywordMatches& matches,
                        KeywordFilter filter = bestKeywordFilter(), std::size_t readableAfter = 0);

/// Bytes after a block that marking it reads.
inline constexpr std::size_t kMarkReadsAfter = 72;

/// The places of a block of text (the read buffer the lines come from) where a keyword may
/// begin, marked in one pass: the lines that lie in the block are then scanned without looking
/// at their bytes again, except where a keyword may begin.
class KeywordPlaces {
 public:
  /// Marks `block`, after which `kMarkReadsAfter` bytes may be read. Its bytes must not change
  /// while its lines are scanned; `forget` or another `mark` before they do.
  void mark(std::string_view block, KeywordFilter filter = bestKeywordFilter());
  void forget() { size_ = 0; }
  /// True when `text` lies in the marked block.
  bool covers(std::string_view text) const {
    const auto at = reinterpret_cast<std::uintptr_t>(text.data());
    const auto begin = reinterpret_cast<std::uintptr_t>(begin_);
    return begin_ != nullptr && at >= begin && at - begin <= size_ &&
           text.size() <= size_ - (at - begin);
  }
  /// `scanKeywords` with a list, of a `text` that the block covers.
  KeywordSet scan(std::string_view text, KeywordSet listed, KeywordMatches& matches) const;
  /// True when the marks tell at once that no keyword begins in a covered `text`: the usual
  /// line, which `scan` then need not look at. False tells nothing.
  bool holdsNoKeyword(std::string_view text) const {
    if (text.size() < kShortestKeyword) return true;
    const std::size_t starts = text.size() - kShortestKeyword + 1;
    if (starts > 64) return false;
    const auto place = static_cast<std::size_t>(text.data() - begin_);
    return (marksFrom(place) & (~std::uint64_t{0} >> (64 - starts))) == 0;
  }

  /// The length of the shortest keyword: a place closer than that to a text's end begins none.
  static constexpr std::size_t kShortestKeyword = 4;

 private:
  // The marks of the 64 places from `place` on, from the word they begin in and the next.
  std::uint64_t marksFrom(std::size_t place) const {
    const std::size_t word = place / 64;
    const unsigned shift = place % 64;
    std::uint64_t marks = bits_[word] >> shift;
    if (shift != 0) marks |= bits_[word + 1] << (64 - shift);
    return marks;
  }

  const char* begin_ = nullptr;
  std::size_t size_ = 0;
  // Bit i of word w: place 64 w + i; a spare word after the last marked, read only where the
  // places it holds are masked off.
  std::vector<std::uint64_t> bits_;
};

/// `scanKeywords` with a list, by one filter chosen once: the choice is not made again for
/// every line.
using ListingScan = KeywordSet (*)(std::string_view text, KeywordSet listed,
                                   KeywordMatches& matches, std::size_t readableAfter);
ListingScan listingScanBy(KeywordFilter filter);

}  // namespace rivlet
