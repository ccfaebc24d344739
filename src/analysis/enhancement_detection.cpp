#include "analysis/enhancement_detection.h"

#include "primitives/number.h"
#include "primitives/text.h"
#include "rules/rules.h"

namespace rivlet {

void scanEnhancements(std::string_view line, KeywordSet lineKeywords, EnhancementFlags& flags) {
  static constexpr std::size_t kLine = rules::keywordId(rules::kLineStatement);
  static constexpr std::size_t kChr = rules::keywordId(rules::kCharCode);
  // Any four letters LINE count: LINE INPUT and OUTLINE too.
  if (lineKeywords.contains(kLine)) flags.lineStatementSeen = true;
  if (!flags.highCharCodeSeen && lineKeywords.contains(kChr)) {
    scanCharCodes(line, flags);
  }
}

void scanCharCodes(std::string_view line, EnhancementFlags& flags) {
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
