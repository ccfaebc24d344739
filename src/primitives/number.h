#pragma once

#include <string_view>

#include "primitives/text.h"

namespace rivlet {

/// A stored number: IEEE single precision. Arithmetic inside one expression runs in double
/// and is rounded only when stored.
using Number = float;

/// The text of a number: a blank or "-", then at most seven significant digits, in plain or
/// exponent form (" 5", "-.25", " 1E+07", " 1.5E-07").
Text numberText(double x);

/// Appends `numberText` of `x` without its leading blank.
void appendBareNumber(Text& out, double x);

/// The value of the number at the start of `text`, 0 when there is none. Blanks and tabs are
/// skipped; "&H", "&O" and "&B" read based numbers. Fault 6 for a based number beyond 64 bits.
/// A decimal value beyond the largest single saturates to it, keeping its sign.
Number parseNumber(std::string_view text);

/// The nearest whole number, halves to the even neighbour; clamped to the 64-bit range.
Whole roundToWhole(double x);

/// Both operands made whole first; the quotient truncates toward zero and the remainder has
/// the sign of the dividend.
double wholeQuotient(double dividend, double divisor);
double wholeRemainder(double dividend, double divisor);

}  // namespace rivlet
