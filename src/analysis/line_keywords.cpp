#include "analysis/line_keywords.h"

#include <algorithm>

namespace rivlet {

KeywordSet keywordsAt(std::span<const KeywordPlace> places) {
  KeywordSet set;
  for (const KeywordPlace& place : places) set.add(place.keyword);
  return set;
}

void BlockPlaces::scanBlock(std::string_view block) {
  block_ = block;
  blockPlaces_.clear();
  next_ = 0;
  kLineScanner.findPlaces(block, blockPlaces_);
}

void BlockPlaces::forget() {
  block_ = {};
  blockPlaces_.clear();
  next_ = 0;
}

std::span<const KeywordPlace> BlockPlaces::placesFound(std::string_view line) {
  linePlaces_.clear();
  kLineScanner.findPlaces(line, linePlaces_);
  return linePlaces_;
}

std::span<const KeywordPlace> BlockPlaces::placesInBlock(std::size_t start, std::size_t size) {
  linePlaces_.clear();
  // A line asked for out of order is found by a search.
  if (next_ > 0 && blockPlaces_[next_ - 1].position >= start) {
    next_ = static_cast<std::size_t>(
        std::partition_point(blockPlaces_.begin(), blockPlaces_.end(),
                             [&](const KeywordPlace& place) { return place.position < start; }) -
        blockPlaces_.begin());
  }
  while (next_ < blockPlaces_.size() && blockPlaces_[next_].position < start) ++next_;
  for (; next_ < blockPlaces_.size() && blockPlaces_[next_].position < start + size; ++next_) {
    const KeywordPlace& place = blockPlaces_[next_];
    linePlaces_.push_back({place.position - start, place.keyword});
  }
  return linePlaces_;
}

}  // namespace rivlet
