#include "analysis/enhancement_detection.h"

#include "primitives/number.h"
#include "primitives/text.h"
#include "rules/rules.h"

namespace rivlet {

void scanEnhancements(ProgramView line, KeywordSet codeKeywords, EnhancementFlags& flags) {
  static constexpr std::size_t kLine = rules::keywordId(rules::kLineStatement);
  static constexpr std::size_t kChr = rules::keywordId(rules::kCharCode);
  if (!flags.lineStatementSeen && codeKeywords.contains(kLine) && holdsLineStatement(line.code())) {
    flags.lineStatementSeen = true;
  }
  if (!flags.highCharCodeSeen && codeKeywords.contains(kChr)) scanCharCodes(line.code(), flags);
}

bool holdsLineStatement(std::string_view code) {
  for (Whole found = findInUpperCase(code, rules::kLineStatement); found != 0;
       found = findInUpperCase(found + 1, code, rules::kLineStatement)) {
    std::size_t after = static_cast<std::size_t>(found - 1) + rules::kLineStatement.size();
    while (after < code.size() && code[after] == ' ') ++after;
    // LINE INPUT reads a line; OUTLINE, LINE (0,0)-(9,9) and the rest draw.
    if (!standsInUpperCase(code, after, rules::kLineInput)) return true;
  }
  return false;
}

void scanCharCodes(std::string_view code, EnhancementFlags& flags) {
  const std::string_view line = code;
  Whole searchStart = 1;
  // The first ")" at or after some position, kept so that a line of many CHR$( without a ")"
  // is not searched to its end once per occurrence.
  Whole closeFrom = 0;
  Whole close = 0;
  for (;;) {
    const Whole chr = findInUpperCase(searchStart, line, rules::kCharCode);
    if (chr == 0) return;
    const Whole open = findText(chr, line, "(");
    // Without a "(" after it, no later CHR$ can have one either.
    if (open == 0) return;
    if (closeFrom == 0 || chr < closeFrom || (close != 0 && close < chr)) {
      close = findText(chr, line, ")");
      closeFrom = chr;
    }
    const Whole count = close - open - 1;
    if (count > 0) {
      const std::string_view argument =
          line.substr(static_cast<std::size_t>(open), static_cast<std::size_t>(count));
      if (parseNumber(argument) > 127) flags.highCharCodeSeen = true;
    }
    searchStart = open + 1;
  }
}

}  // namespace rivlet
