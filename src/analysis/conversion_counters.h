#pragma once

#include "primitives/number.h"

namespace rivlet {

/// Successful conversions of each kind; each raised by exactly 1 per success.
struct ConversionCounters {
  Number printAtCount = 0;
  Number callCount = 0;
  Number himemCount = 0;
  Number pokeCount = 0;
  Number peekCount = 0;
};

/// Adds one to a count as a stored single does.
inline void raiseCount(Number& count) { count = static_cast<Number>(count + 1.0); }

}  // namespace rivlet
