#pragma once

#include "primitives/number.h"
#include "rules/rules.h"

namespace rivlet {

/// Successful conversions of each kind; each raised by exactly 1 per success.
struct ConversionCounters {
  Number printAtCount = 0;
  Number callCount = 0;
  Number himemCount = 0;
  Number pokeCount = 0;
  Number peekCount = 0;

  /// The count of a conversion's successes.
  Number& of(rules::Conversion conversion) {
    switch (conversion) {
      case rules::Conversion::kPrintAt:
        return printAtCount;
      case rules::Conversion::kPoke:
        return pokeCount;
      case rules::Conversion::kPeek:
        return peekCount;
      case rules::Conversion::kHimem:
        return himemCount;
      case rules::Conversion::kCall:
        break;
    }
    return callCount;
  }
};

/// Adds one to a count as a stored single does.
inline void raiseCount(Number& count) { count = static_cast<Number>(count + 1.0); }

}  // namespace rivlet
