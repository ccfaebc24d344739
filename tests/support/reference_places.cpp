/*
 * Searches by brute force, so places come out by rising position and, at one position, by keyword
 * index; overlapping matches are all kept.
 */
#include "support/reference_places.h"

#include <string>

#include "primitives/text.h"

namespace rivlet::scan {

std::vector<KeywordPlace> referencePlaces(std::span<const std::string_view> keywords,
                                          std::string_view text) {
  std::string copy(text);
  for (char& c : copy) c = upperCase(c);
  std::vector<KeywordPlace> places;
  for (std::size_t at = 0; at < copy.size(); ++at) {
    for (std::size_t k = 0; k < keywords.size(); ++k) {
      // Only the text is raised, so a keyword with small letters never matches.
      if (std::string_view(copy).substr(at).starts_with(keywords[k])) places.push_back({at, k});
    }
  }
  return places;
}

}  // namespace rivlet::scan
