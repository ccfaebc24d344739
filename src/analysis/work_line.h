#pragma once

#include <string_view>
#include <vector>

#include "analysis/line_code.h"
#include "primitives/text.h"
#include "scan/keyword_scanner.h"

namespace rivlet {

/// The source line under analysis; refilled for every line.
struct WorkLine {
  /// The line as read, without its line end and the blanks or tabs in front of its number; it
  /// points into the caller's line, which stays unchanged while the line is analysed. Keywords are
  /// searched for in it in either case, which finds what a search of its upper-case copy would: the
  /// copy is never made.
  std::string_view text;
  /// The digits of the line number; stays text, never a number. A stretch of `text`.
  std::string_view lineNumberText;
  /// What each byte of `text` is; read only for a line with a keyword that only counts in
  /// code.
  LineCode code;
  /// The keyword places of a line read with blanks in front of its number, counted from
  /// `text`.
  std::vector<KeywordPlace> shiftedPlaces;
  /// The line number text, one blank, then the statement pieces as converted; filled only for a
  /// line in which some piece was dispatched (any other line converts to itself).
  Text converted;
};

}  // namespace rivlet
