#pragma once

#include <string_view>

#include "analysis/line_keywords.h"

namespace rivlet {

/// Signs of the NEC BASIC enhancement programs the converted program needs; only ever set.
struct EnhancementFlags {
  bool lineStatementSeen = false;  // VORSET.CO
  bool highCharCodeSeen = false;   // ZELTRA.CO
};

/// "LINE" anywhere in the line sets `lineStatementSeen`; CHR$ arguments are scanned until
/// `highCharCodeSeen` is set. Fault 6 for an over-long based number in a CHR$ argument.
/// `lineKeywords` are the keywords of the line, found in either case.
void scanEnhancements(std::string_view line, KeywordSet lineKeywords, EnhancementFlags& flags);

/// Sets `highCharCodeSeen` when the number at the start of some CHR$ argument is above 127.
/// The argument runs from the "(" to the first ")" after the "CHR$". A number reads the same
/// in either case, so the argument is read from the line as it stands.
void scanCharCodes(std::string_view line, EnhancementFlags& flags);

}  // namespace rivlet
