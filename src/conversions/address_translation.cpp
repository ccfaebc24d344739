#include "conversions/address_translation.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "primitives/number.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rivlet {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A run's text is looked up through its value; a run of up to seven digits is that whole
// number exactly, as `parseNumber` of it gives.
constexpr std::size_t kExactDigits = 7;

#if defined(__SSE2__)
constexpr std::size_t kWideText = 64;
static_assert(kWideReadsAfter >= 8);

// Bit i set when byte i of the 64 at `at` is a decimal digit; bytes of 128 and above are
// negative as signed bytes and never among them.
std::uint64_t digitBits(const char* at) {
  const __m128i belowZero = _mm_set1_epi8('0' - 1);
  const __m128i aboveNine = _mm_set1_epi8('9' + 1);
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < kWideText; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, belowZero), _mm_cmplt_epi8(v, aboveNine));
    bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(digit))) << i;
  }
  return bits;
}
#endif

}  // namespace

std::uint32_t digitRunValue(const char* digits, std::size_t length) {
  if constexpr (std::endian::native == std::endian::little) {
    // The digits' values, the first in the lowest byte, moved up so that leading zero bytes
    // stand in front of them; then pairs, fours and the eight combined by multiplication.
    std::uint64_t word;
    std::memcpy(&word, digits, sizeof word);
    word = (word - 0x3030303030303030ull) & (~std::uint64_t{0} >> (64 - 8 * length));
    word <<= 8 * (8 - length);
    word = (word * 2561) >> 8;
    word = ((word & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
    return static_cast<std::uint32_t>(((word & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32);
  }
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < length; ++i) {
    value = value * 10 + static_cast<std::uint32_t>(digits[i] - '0');
  }
  return value;
}

Text translateAddresses(std::string_view text, AddressTable& table) {
  Text out;
  translateAddresses(text, table, out);
  return out;
}

void translateAddresses(std::string_view text, AddressTable& table, Text& out,
                        [[maybe_unused]] std::size_t readableAfter) {
  out.clear();
  // What stands before `copied` is in `out`; a run that is not found stays in the stretch
  // still to copy, so that most statements are copied in one piece.
  std::size_t copied = 0;
  auto lookUp = [&](std::size_t start, std::size_t end) {
    const std::size_t length = end - start;
    // The word read for a short run's value must lie in the text or in what may be read after.
    const Number value = length <= kExactDigits && start + 8 <= text.size() + readableAfter
                             ? static_cast<Number>(digitRunValue(text.data() + start, length))
                             : parseNumber(text.substr(start, length));
    const Number nec = table.lookupAddress(value);
    if (nec == -1) return;
    out.append(text.substr(copied, start - copied));
    appendBareNumber(out, nec);
    copied = end;
  };
#if defined(__SSE2__)
  if (text.size() <= kWideText && readableAfter >= kWideText - text.size() + kWideReadsAfter) {
    // The digits of a short text at once, the runs taken from their bits: the bytes after the
    // text are masked off, and a run's value is read as one word.
    std::uint64_t digits = digitBits(text.data());
    if (text.size() < kWideText) digits &= (std::uint64_t{1} << text.size()) - 1;
    while (digits != 0) {
      const auto start = static_cast<std::size_t>(std::countr_zero(digits));
      const auto end = start + static_cast<std::size_t>(std::countr_one(digits >> start));
      digits = end >= kWideText ? 0 : digits & (~std::uint64_t{0} << end);
      lookUp(start, end);
    }
    out.append(text.substr(copied));
    return;
  }
#endif
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && !isDigit(text[i])) ++i;
    if (i == text.size()) break;
    // Letters, "&", "." and signs end a run: hexadecimal constants and names keep their
    // letters, and only the decimal digits among them are looked up.
    const std::size_t start = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    lookUp(start, i);
  }
  out.append(text.substr(copied));
}

}  // namespace rivlet
