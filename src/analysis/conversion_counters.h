#pragma once

#include <array>

#include "primitives/number.h"
#include "rules/rules.h"

namespace rivlet {

/// Successful conversions of each kind; each raised by exactly 1 per success, as a stored
/// single is.
class ConversionCounters {
 public:
  /// The count of a conversion's successes.
  Number of(rules::Conversion conversion) const { return counts_[index(conversion)]; }
  /// One more success of `conversion`.
  void raise(rules::Conversion conversion) {
    Number& count = counts_[index(conversion)];
    count = static_cast<Number>(count + 1.0);
  }

 private:
  static constexpr std::size_t index(rules::Conversion conversion) {
    return static_cast<std::size_t>(conversion);
  }
  std::array<Number, rules::kConversionCount> counts_{};
};

}  // namespace rivlet
