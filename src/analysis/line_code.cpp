/*
 * Sorts the bytes of a line into code, string, remark and DATA items, and blanks all but code in a
 * copy of equal length. Both buffers start as all code and one pass from left to right marks the
 * exceptions, so a position means the same byte in line, copy and kinds.
 */
#include "analysis/line_code.h"

#include <array>
#include <cstring>

#include "rules/rules.h"
#include "scan/byte_search.h"

namespace rivlet {

namespace {

// The bytes at which something other than code may begin: a quote, an apostrophe, and the first
// letter of REM and of DATA in either case.
constexpr std::array<char, 6> kMayBegin = {
    rules::kQuote,     rules::kRemarkMark,
    rules::kRemark[0], static_cast<char>(rules::kRemark[0] | 0x20),
    rules::kData[0],   static_cast<char>(rules::kData[0] | 0x20),
};
static_assert(rules::kRemark[0] >= 'A' && rules::kRemark[0] <= 'Z' && rules::kData[0] >= 'A' &&
                  rules::kData[0] <= 'Z',
              "REM and DATA begin with a capital: their small letter is the capital | 0x20");

}  // namespace

void LineCode::read(std::string_view line, std::size_t from) {
  const std::size_t size = line.size();
  code_.assign(line);
  kinds_.assign(size, static_cast<char>(ByteKind::kCode));
  auto mark = [&](std::size_t begin, std::size_t end, ByteKind kind) {
    std::memset(kinds_.data() + begin, static_cast<char>(kind), end - begin);
    std::memset(code_.data() + begin, kNotCode, end - begin);
  };
  std::size_t i = from;
  while (i < size) {
    i += scan::findFirstOf(line.data() + i, size - i, kMayBegin);
    if (i == size) break;
    const char c = line[i];
    if (c == rules::kQuote) {
      const std::size_t close = line.find(rules::kQuote, i + 1);
      // A string left open runs to the end of the line.
      const std::size_t end = close == std::string_view::npos ? size : close + 1;
      mark(i, end, ByteKind::kString);
      i = end;
    } else if (c == rules::kRemarkMark) {
      mark(i, size, ByteKind::kRemark);
      break;
    } else if (standsInUpperCase(line, i, rules::kRemark)) {
      // The word itself stays code, unlike the apostrophe: in «10 REM X» the remark begins at 6.
      mark(i + rules::kRemark.size(), size, ByteKind::kRemark);
      break;
    } else if (standsInUpperCase(line, i, rules::kData)) {
      i += rules::kData.size();
      const std::size_t begin = i;
      // A colon inside quotes belongs to the items; the one that ends them stays code.
      for (bool quoted = false; i < size && (quoted || line[i] != rules::kPieceSeparator); ++i) {
        if (line[i] == rules::kQuote) quoted = !quoted;
      }
      mark(begin, i, ByteKind::kData);
    } else {
      // A letter that begins neither word is passed, or the search would find it again forever.
      ++i;
    }
  }
}

}  // namespace rivlet
