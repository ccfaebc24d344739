#include "primitives/number.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "primitives/fault.h"

namespace rivlet {

namespace {

constexpr int kSignificantDigits = 7;

void appendTwoDigitExponent(Text& out, int magnitude) {
  if (magnitude < 10) out += '0';
  out += std::to_string(magnitude);
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// Beyond this many significant digits, one sticky digit stands for all that are dropped: that
// decides the single-precision rounding exactly and keeps a digit run of megabytes cheap.
constexpr std::size_t kKeptDigits = 200;

Number parseBased(std::string_view text, std::size_t pos) {
  // pos is just after the "&"; no blank may follow it.
  if (pos >= text.size()) return 0;
  int bitsPerDigit = 0;
  switch (text[pos]) {
    case 'H':
    case 'h':
      bitsPerDigit = 4;
      break;
    case 'O':
    case 'o':
      bitsPerDigit = 3;
      break;
    case 'B':
    case 'b':
      bitsPerDigit = 1;
      break;
    default:
      return 0;
  }
  ++pos;
  std::uint64_t value = 0;
  int significant = 0;
  int firstSignificant = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    int digit = -1;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (bitsPerDigit == 4 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (bitsPerDigit == 4 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    }
    if (digit < 0 || digit >= (1 << bitsPerDigit)) break;
    if (significant == 0 && digit == 0) continue;
    if (significant == 0) firstSignificant = digit;
    ++significant;
    value = (value << bitsPerDigit) | static_cast<std::uint64_t>(digit);
  }
  const bool tooLong =
      (bitsPerDigit == 4 && significant > 16) || (bitsPerDigit == 1 && significant > 64) ||
      (bitsPerDigit == 3 && (significant > 22 || (significant == 22 && firstSignificant > 1)));
  if (tooLong) throw Fault(fault_code::kOverflow);
  // The 64 bits are a signed value: sixteen F digits are -1.
  return static_cast<Number>(static_cast<std::int64_t>(value));
}

// Whole numbers below ten million, the converter's usual ones, need no rounding, so they are
// written without printf: against printf for every number, about a quarter off the time of
// converting the 1,000,000-line benchmark listing (farm-bench, paired runs), where every
// LOCATE figure and translated address is one.
bool isSmallWhole(double x) { return std::fabs(x) < 1e7 && x == std::trunc(x); }

// The digits of such a number after its sign: "-", or `positiveSign` (none when it is 0).
void appendSmallWhole(Text& out, double x, char positiveSign) {
  char digits[16];
  char* first = digits;
  if (x < 0) {
    *first++ = '-';
  } else if (positiveSign != 0) {
    *first++ = positiveSign;
  }
  const auto result = std::to_chars(first, digits + sizeof digits, static_cast<long>(std::fabs(x)));
  out.append(digits, result.ptr);
}

}  // namespace

Text numberText(double x) {
  if (std::isnan(x)) x = 0;
  if (std::isinf(x)) x = std::copysign(static_cast<double>(FLT_MAX), x);
  if (x == 0) return " 0";
  if (isSmallWhole(x)) {
    Text out;
    appendSmallWhole(out, x, ' ');
    return out;
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", kSignificantDigits - 1, std::fabs(x));
  // buffer: d.dddddde[+-]xx
  char digits[kSignificantDigits];
  digits[0] = buffer[0];
  for (int i = 1; i < kSignificantDigits; ++i) digits[i] = buffer[i + 1];
  const int e = std::atoi(buffer + kSignificantDigits + 2);
  int d = kSignificantDigits;
  while (d > 0 && digits[d - 1] == '0') --d;

  Text out(1, x < 0 ? '-' : ' ');
  if (e >= 7 || e - d < -8) {
    out += digits[0];
    if (d > 1) {
      out += '.';
      out.append(digits + 1, static_cast<std::size_t>(d - 1));
    }
    out += 'E';
    out += e < 0 ? '-' : '+';
    appendTwoDigitExponent(out, std::abs(e));
    return out;
  }
  if (e >= 0) {
    for (int i = 0; i <= e; ++i) out += i < d ? digits[i] : '0';
    if (d > e + 1) {
      out += '.';
      out.append(digits + e + 1, static_cast<std::size_t>(d - e - 1));
    }
  } else {
    // A value below 1 loses the zero in front of its point: " .5", "-.25".
    out += '.';
    out.append(static_cast<std::size_t>(-e - 1), '0');
    out.append(digits, static_cast<std::size_t>(d));
  }
  return out;
}

void appendBareNumber(Text& out, double x) {
  // The usual numbers are written straight away, without a text of their own.
  if (isSmallWhole(x)) {
    appendSmallWhole(out, x, 0);
    return;
  }
  const Text text = numberText(x);
  out.append(text, text.front() == ' ' ? 1 : 0);
}

Number parseNumber(std::string_view text) {
  std::size_t pos = 0;
  const std::size_t size = text.size();
  while (pos < size && isBlank(text[pos])) ++pos;
  if (pos < size && text[pos] == '&') return parseBased(text, pos + 1);
  {
    // Up to seven digits followed by nothing that continues a number: exact as a whole number.
    std::size_t end = pos;
    std::uint32_t value = 0;
    while (end < size && end - pos < 7 && isDigit(text[end])) {
      value = value * 10 + static_cast<std::uint32_t>(text[end] - '0');
      ++end;
    }
    const bool continues = end < size && (isDigit(text[end]) || isBlank(text[end]) ||
                                          text[end] == '.' || isExponentLetter(text[end]));
    if (end > pos && !continues) return static_cast<Number>(value);
  }

  enum class State { kStart, kMantissa, kFraction, kExponent } state = State::kStart;
  bool negative = false;
  std::string digits;              // the significant mantissa digits, as far as kept
  bool droppedNonZero = false;     // a significant digit beyond kKeptDigits was not zero
  std::int64_t integerDigits = 0;  // significant digits in front of the point
  std::int64_t fractionZeros = 0;  // zeros between the point and the first significant digit
  std::uint64_t exponentValue = 0;
  int exponentDigits = 0;
  bool exponentNegative = false;
  bool exponentStarted = false;  // a sign or a digit of the exponent has been read

  auto takeDigit = [&](char c, bool afterPoint) {
    if (digits.empty() && !droppedNonZero && c == '0') {
      if (afterPoint) ++fractionZeros;
      return;
    }
    if (!afterPoint) ++integerDigits;
    if (digits.size() < kKeptDigits) {
      digits += c;
    } else if (c != '0') {
      droppedNonZero = true;
    }
  };

  for (; pos < size; ++pos) {
    const char c = text[pos];
    if (isBlank(c)) continue;
    bool goesOn = true;
    switch (state) {
      case State::kStart:
        if (c == '+' || c == '-') {
          negative = c == '-';
          state = State::kMantissa;
        } else if (isDigit(c)) {
          state = State::kMantissa;
          takeDigit(c, false);
        } else if (c == '.') {
          state = State::kFraction;
        } else if (isExponentLetter(c)) {
          state = State::kExponent;
        } else {
          goesOn = false;
        }
        break;
      case State::kMantissa:
        if (isDigit(c)) {
          takeDigit(c, false);
        } else if (c == '.') {
          state = State::kFraction;
        } else if (isExponentLetter(c)) {
          state = State::kExponent;
        } else {
          goesOn = false;
        }
        break;
      case State::kFraction:
        if (isDigit(c)) {
          takeDigit(c, true);
        } else if (isExponentLetter(c)) {
          state = State::kExponent;
        } else {
          goesOn = false;
        }
        break;
      case State::kExponent:
        if ((c == '+' || c == '-') && !exponentStarted) {
          exponentNegative = c == '-';
          exponentStarted = true;
        } else if (isDigit(c)) {
          exponentStarted = true;
          if (exponentDigits == 0 && c == '0') break;
          if (exponentDigits == 18) {
            goesOn = false;  // a 19th significant exponent digit ends the number
            break;
          }
          ++exponentDigits;
          exponentValue = exponentValue * 10 + static_cast<std::uint64_t>(c - '0');
        } else {
          goesOn = false;
        }
        break;
    }
    if (!goesOn) break;
  }

  if (digits.empty()) return 0;

  // The value is 0.D1D2... times 10 to the power of `scale`.
  const auto exponent = static_cast<std::int64_t>(exponentValue);
  const std::int64_t scale = (integerDigits > 0 ? integerDigits : -fractionZeros) +
                             (exponentNegative ? -exponent : exponent);
  const Number largest = negative ? -FLT_MAX : FLT_MAX;
  if (scale > 40) return largest;
  if (scale < -50) return negative ? -0.0f : 0.0f;
  std::string literal;
  literal.reserve(digits.size() + 32);
  if (negative) literal += '-';
  literal += "0.";
  literal += digits;
  if (droppedNonZero) literal += '1';
  literal += 'e';
  literal += std::to_string(scale);
  const float value = std::strtof(literal.c_str(), nullptr);
  if (std::isinf(value)) return largest;
  return value;
}

Whole roundToWhole(double x) {
  if (std::isnan(x)) return 0;
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (x >= kTwoTo63) return std::numeric_limits<Whole>::max();
  if (x < -kTwoTo63) return std::numeric_limits<Whole>::min();
  return static_cast<Whole>(std::nearbyint(x));
}

double wholeQuotient(double dividend, double divisor) {
  const Whole a = roundToWhole(dividend);
  const Whole b = roundToWhole(divisor);
  if (b == 0) return 0;
  if (b == -1) return -static_cast<double>(a);
  return static_cast<double>(a / b);
}

double wholeRemainder(double dividend, double divisor) {
  const Whole a = roundToWhole(dividend);
  const Whole b = roundToWhole(divisor);
  if (b == 0 || b == -1) return 0;
  return static_cast<double>(a % b);
}

}  // namespace rivlet
