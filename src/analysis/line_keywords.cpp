#include "analysis/line_keywords.h"

namespace rivlet {

void BlockPlaces::scanBlock(std::string_view block) {
  block_ = block;
  next_ = 0;
  handedOut_ = 0;
  kLineScanner.findPlaces(block, blockPlaces_);
}

void BlockPlaces::forget() {
  block_ = {};
  blockPlaces_.clear();
  next_ = 0;
  handedOut_ = 0;
}

std::span<const KeywordPlace> BlockPlaces::placesFound(std::string_view line) {
  linePlaces_.clear();
  kLineScanner.findPlaces(line, linePlaces_);
  return linePlaces_;
}

std::span<const KeywordPlace> BlockPlaces::placesInBlock(std::size_t start) {
  // Places in bytes that no line was asked for (line ends hold none) are passed over.
  while (next_ < blockPlaces_.size() && blockPlaces_[next_].position < start) ++next_;
  const std::size_t first = next_;
  for (; next_ < blockPlaces_.size() && blockPlaces_[next_].position < handedOut_; ++next_) {
    // Rewritten in place, so a line's places can be handed out only once: with `start` 100,
    // position 108 becomes 8.
    blockPlaces_[next_].position -= start;
  }
  return {blockPlaces_.data() + first, next_ - first};
}

}  // namespace rivlet
