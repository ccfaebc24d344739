#include "conversions/print_at.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "analysis/run_stop.h"
#include "conversions/address_translation.h"
#include "primitives/byte_scan.h"
#include "primitives/number.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rivlet {

namespace {

constexpr double kRowLength = 40;
constexpr int kLastPlainCode = 64;  // "@": every code above it is more than a plain number

// With SSE2, a text followed by this many bytes that may be read is looked at sixteen bytes
// at a time; otherwise byte by byte, for the few bytes these searches usually pass over.
constexpr std::size_t kVectorReadsAfter = 16;

#if defined(__SSE2__)
__m128i sixteenAt(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

unsigned bytesEqualTo(__m128i v, char c) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
}
#endif

// The first `c` in `text` from `from` on, or npos; `readableAfter` bytes after `text` may be
// read.
std::size_t findByte(std::string_view text, char c, std::size_t from, std::size_t readableAfter) {
#if defined(__SSE2__)
  if (readableAfter >= kVectorReadsAfter) {
    for (std::size_t i = from; i < text.size(); i += 16) {
      const unsigned hits =
          bytesEqualTo(sixteenAt(text.data() + i), c) & byte_scan::firstOfSixteen(text.size() - i);
      if (hits != 0) return i + static_cast<std::size_t>(std::countr_zero(hits));
    }
    return std::string_view::npos;
  }
#endif
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == c) return i;
  }
  return std::string_view::npos;
}

bool holdsEmptyLiteral(std::string_view text, std::size_t readableAfter) {
#if defined(__SSE2__)
  if (readableAfter >= kVectorReadsAfter) {
    // A quote at i whose next byte is one too; i + 1 must lie in the text.
    for (std::size_t i = 0; i + 1 < text.size(); i += 16) {
      const char* const at = text.data() + i;
      const unsigned pairs =
          bytesEqualTo(sixteenAt(at), '"') & bytesEqualTo(sixteenAt(at + 1), '"');
      if ((pairs & byte_scan::firstOfSixteen(text.size() - i - 1)) != 0) return true;
    }
    return false;
  }
#endif
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '"' && text[i + 1] == '"') return true;
  }
  return false;
}

bool isOperator(char c) {
  return c == '*' || c == '+' || c == '-' || c == '/' || c == '\\' || c == '^';
}

struct PositionKind {
  bool notPlain = false;  // a byte above "@" or an operator: more than a plain number
  bool hasOperator = false;
  bool onlyDigits = true;  // nothing but decimal digits (an empty text too)
};

PositionKind kindOf(std::string_view text, std::size_t readableAfter) {
  PositionKind kind;
#if defined(__SSE2__)
  if (readableAfter >= kVectorReadsAfter) {
    unsigned above = 0;
    unsigned operators = 0;
    unsigned others = 0;
    const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
    for (std::size_t i = 0; i < text.size(); i += 16) {
      const __m128i v = sixteenAt(text.data() + i);
      const unsigned in = byte_scan::firstOfSixteen(text.size() - i);
      // Unsigned comparison through signed bytes with the top bit turned over.
      above |=
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(
              _mm_xor_si128(v, flip), _mm_set1_epi8(static_cast<char>(kLastPlainCode ^ 0x80))))) &
          in;
      operators |= (bytesEqualTo(v, '*') | bytesEqualTo(v, '+') | bytesEqualTo(v, '-') |
                    bytesEqualTo(v, '/') | bytesEqualTo(v, '\\') | bytesEqualTo(v, '^')) &
                   in;
      const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)),
                                          _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
      others |= ~static_cast<unsigned>(_mm_movemask_epi8(digit)) & in;
    }
    kind.hasOperator = operators != 0;
    kind.notPlain = (above | operators) != 0;
    kind.onlyDigits = others == 0;
    return kind;
  }
#endif
  for (const char c : text) {
    if (static_cast<unsigned char>(c) > kLastPlainCode) kind.notPlain = true;
    if (isOperator(c)) {
      kind.notPlain = true;
      kind.hasOperator = true;
    }
    if (c < '0' || c > '9') kind.onlyDigits = false;
  }
  return kind;
}

[[noreturn]] void failWithoutComma(LineContext& context) {
  Console& console = context.console;
  console.consoleWrite("\a");
  console.printLine(context.line.text);
  console.consoleEndLine();
  console.printLine(kNoCommaMessage);
  throw ConversionAbort();
}

}  // namespace

void convertPrintAt(LineContext& context) {
  WorkLine& line = context.line;
  raiseCount(context.counters.printAtCount);

  // Whatever stands in front of the keyword ("THEN ", a blank after a colon) moves out.
  const auto cut = static_cast<std::size_t>(line.keywordPos - 1);
  line.converted.append(line.statement, 0, cut);
  // The saved statement: the piece from the keyword on, left as it is until the end.
  const std::string_view statement = std::string_view(line.statement).substr(cut);
  // The statement's own storage goes on after it.
  const std::size_t readableAfter = line.statement.capacity() - line.statement.size();

  // The statement begins with the keyword, PRINT@ or PRINT @: its "@" comes before every
  // comma and parenthesis.
  const std::size_t atIndex = statement[5] == '@' ? 5 : 6;
  const std::size_t comma = findByte(statement, ',', atIndex, readableAfter);
  if (comma == std::string_view::npos) failWithoutComma(context);
  const auto firstComma = static_cast<Whole>(comma) + 1;
  const auto at = static_cast<Whole>(atIndex) + 1;
  const Whole positionStart = at + 1;

  Whole endingComma = firstComma;
  // A first comma inside the position's parentheses (FNA(1,2), A(I,J)) belongs to it: an
  // opening one before it, and the first closing one after it.
  if (findByte(statement.substr(0, comma), '(', atIndex,
               statement.size() - comma + readableAfter) != std::string_view::npos) {
    const Whole close = findText(statement, ")");
    if (close > firstComma) {
      endingComma = findText(close, statement, ",");
      if (endingComma == 0) failWithoutComma(context);
    }
  }

  const std::string_view positionText = statement.substr(
      static_cast<std::size_t>(at), static_cast<std::size_t>(endingComma - positionStart));
  const std::size_t readableAfterPosition =
      statement.size() - static_cast<std::size_t>(endingComma - 1) + readableAfter;
  const PositionKind kind = kindOf(positionText, readableAfterPosition);
  const bool notPlain = kind.notPlain;
  const bool hasOperator = kind.hasOperator;
  // Up to seven digits are their whole number, as `parseNumber` reads them.
  const Number positionValue =
      kind.onlyDigits && !positionText.empty() && positionText.size() <= 7 &&
              readableAfterPosition + positionText.size() >= 8
          ? static_cast<Number>(digitRunValue(positionText.data(), positionText.size()))
          : parseNumber(positionText);

  Text& out = context.scratch;
  out.assign("LOCATE");
  if (!notPlain && positionValue >= 0 && positionValue < 1e7F &&
      positionValue == static_cast<Number>(static_cast<long>(positionValue))) {
    // A whole position, the usual case: the same figures without rounding and dividing
    // floating point.
    const auto position = static_cast<long>(positionValue);
    const auto rowLength = static_cast<long>(kRowLength);
    appendSmallCount(out, position % rowLength);
    out += ',';
    appendSmallCount(out, position / rowLength);
  } else if (!notPlain) {
    const auto column = static_cast<Number>(wholeRemainder(positionValue, kRowLength));
    const auto row = static_cast<Number>(wholeQuotient(positionValue, kRowLength));
    appendBareNumber(out, column);
    out += ',';
    appendBareNumber(out, row);
  } else if (hasOperator) {
    out += '(';
    out += positionText;
    out += ")MOD40,(";
    out += positionText;
    out += ")\\40";
  } else {
    out += positionText;
    out += "MOD40,";
    out += positionText;
    out += "\\40";
  }
  out += ':';

  std::string_view printList = statement.substr(static_cast<std::size_t>(endingComma));
  printList.remove_prefix(std::min(printList.find_first_not_of(' '), printList.size()));
  // An empty literal anywhere drops the whole list.
  if (!holdsEmptyLiteral(printList, readableAfter)) {
    out += "PRINT";
    out += printList;
  }
  line.statement.swap(out);
}

}  // namespace rivlet
