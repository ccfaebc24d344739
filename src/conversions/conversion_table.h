#pragma once

#include <array>
#include <string_view>
#include <type_traits>

#include "conversions/call.h"
#include "conversions/conversion.h"
#include "conversions/himem.h"
#include "conversions/peek.h"
#include "conversions/poke.h"
#include "conversions/print_at.h"
#include "rules/rules.h"

namespace rivlet {

/// A conversion: the one it is, the function that makes it, and the label of its count in the
/// report. Its keywords and its place in the dispatch are its row of `rules::kDispatchRows`.
struct ConversionRow {
  rules::Conversion conversion;
  /// A reference, so that a row without its function does not compile: a test of a function's
  /// address against null is no constant where null-pointer checks are kept (UBSan).
  std::remove_pointer_t<ConvertFunction>& convert;
  /// The report's count line: this label, then the count.
  std::string_view countLabel;
};

/// Every conversion once, in the order the report lists their counts (not the dispatch order).
/// The labels are the system's own texts, their blanks included.
inline constexpr auto kConversionRows = std::to_array<ConversionRow>({
    {rules::Conversion::kPrintAt, convertPrintAt, "*** Number of successful PRINT@ conversions :"},
    {rules::Conversion::kHimem, convertHimem, "*** Number of successful HIMEM conversions  :"},
    {rules::Conversion::kCall, convertCall, "*** Number of successful CALL conversions   :"},
    {rules::Conversion::kPoke, convertPoke, "*** Number of successful POKE conversions   :"},
    {rules::Conversion::kPeek, convertPeek, "*** Number of successful PEEK conversions   :"},
});

static_assert(
    [] {
      for (std::size_t c = 0; c < rules::kConversionCount; ++c) {
        std::size_t rows = 0;
        for (const ConversionRow& row : kConversionRows) {
          if (static_cast<std::size_t>(row.conversion) == c) ++rows;
        }
        if (rows != 1) return false;
      }
      return kConversionRows.size() == rules::kConversionCount;
    }(),
    "each conversion of rules::Conversion needs exactly one row of kConversionRows: add the "
    "new conversion's row, with its function and its count label");
static_assert(
    [] {
      for (const ConversionRow& row : kConversionRows) {
        if (row.countLabel.empty()) return false;
      }
      return true;
    }(),
    "a row of kConversionRows without its count label: write it");

/// The row of `conversion`.
constexpr const ConversionRow& conversionRowFor(rules::Conversion conversion) {
  for (const ConversionRow& row : kConversionRows) {
    if (row.conversion == conversion) return row;
  }
  throw "a conversion without a row";
}

}  // namespace rivlet
