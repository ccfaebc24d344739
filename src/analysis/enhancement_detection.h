#pragma once

#include <string_view>

#include "analysis/line_keywords.h"
#include "conversions/program_text.h"

namespace rivlet {

/// Signs of the NEC BASIC enhancement programs the converted program needs; only ever set.
struct EnhancementFlags {
  bool lineStatementSeen = false;  // VORSET.CO
  bool highCharCodeSeen = false;   // ZELTRA.CO
};

/// The LINE graphics statement in code sets `lineStatementSeen`: "LINE" (inside a longer word
/// too) not followed, after any blanks, by "INPUT" in code. CHR$ arguments in code are scanned
/// until `highCharCodeSeen` is set. Fault 6 for an over-long based number in a CHR$ argument.
/// `codeKeywords` are the keywords that stand wholly in code in the line, found in either case.
void scanEnhancements(ProgramView line, KeywordSet codeKeywords, EnhancementFlags& flags);

/// True when `code` (a code view) holds the LINE graphics statement.
bool holdsLineStatement(std::string_view code);

/// Sets `highCharCodeSeen` when the number at the start of some CHR$ argument in `code` (a
/// code view) is above 127. The argument runs from the "(" to the first ")" after the "CHR$". A
/// number reads the same in either case, so the argument is read as it stands.
void scanCharCodes(std::string_view code, EnhancementFlags& flags);

}  // namespace rivlet
