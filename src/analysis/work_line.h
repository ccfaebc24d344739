#pragma once

#include <string_view>

#include "primitives/text.h"

namespace rivlet {

/// The source line under analysis; refilled for every line.
struct WorkLine {
  /// The line exactly as read, without its line end; it points into the caller's line, which
  /// stays unchanged while the line is analysed. Keywords are searched for in it in either
  /// case, which finds what a search of its upper-case copy would: the copy is never made.
  std::string_view text;
  /// The characters in front of the first blank; stays text, never a number. A stretch of
  /// `text`.
  std::string_view lineNumberText;
  /// The line number text, one blank, then the statement pieces as converted; filled only for a
  /// line in which some piece was dispatched (any other line converts to itself).
  Text converted;
  /// The piece being dispatched, as the conversions have left it so far.
  Text statement;
};

}  // namespace rivlet
