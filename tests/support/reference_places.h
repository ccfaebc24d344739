#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "scan/keyword_scanner.h"

namespace rivlet::scan {

/// The places of `keywords` in `text` by the plain rule: the text upper-cased, then every
/// keyword compared at every place. Never used to convert; the oracle that
/// every path of the scanner is tested against.
std::vector<KeywordPlace> referencePlaces(std::span<const std::string_view> keywords,
                                          std::string_view text);

}  // namespace rivlet::scan
