#pragma once

#include <cstddef>
#include <string_view>

#include "conversions/program_text.h"
#include "primitives/text.h"
#include "table/address_table.h"

namespace rivlet {

// The reasons of the report's failure entries; each begins with its own blank and dashes.
inline constexpr std::string_view kAddressNotFound = " -- Translated address could not be found.";
inline constexpr std::string_view kNoTable = " -- Can't translate, no translation table exists!";
inline constexpr std::string_view kTooManyArguments = " -- Too many arguments, can't translate.";
inline constexpr std::string_view kNotANumber = " -- Address is not a number, can't translate.";
inline constexpr std::string_view kMachineTest =
    " -- Machine test: PEEK(1) tells the Model 100 from its relatives; check each branch.";
inline constexpr std::string_view kNoComma = " -- No comma after the position, can't translate.";
inline constexpr std::string_view kBeyondTheScreen = " -- Position is beyond the 8 screen lines.";
/// Around the NEC address that the table holds for a CALL's HL value.
inline constexpr std::string_view kHlIsAddressBefore = " -- HL value is a Model 100 address (NEC ";
inline constexpr std::string_view kHlIsAddressAfter = " in the table): check it.";

/// What a conversion made of one statement piece. The conversion only works out the text; the
/// dispatch puts it into the converted line, raises the count and writes the report entry. A
/// statement that a conversion does not count stays exactly as it was.
struct ConversionResult {
  /// The piece's first bytes, which stay in front of the new statement as they are ("THEN ",
  /// the blank after a colon, the RE of RECALL). Only with `rewritten`.
  std::size_t keptInFront = 0;
  /// The new statement stands in the conversion's output text; otherwise the piece stays as
  /// it was.
  bool rewritten = false;
  /// Successful conversions to count.
  int count = 0;
  /// Why the statement could not be converted, or what to check in one that was; empty when
  /// there is nothing to report. A constant text, unless `workedOutReason` holds one.
  std::string_view reason;
  /// A reason that holds a figure of its own (the NEC address of a CALL's HL value).
  Text workedOutReason;
  /// The statement as the failure entry shows it: a stretch of the piece.
  std::string_view reported;

  /// The reason the entry shows.
  std::string_view shownReason() const {
    return workedOutReason.empty() ? reason : std::string_view(workedOutReason);
  }
};

/// The statement rewritten into the output text behind its first `keptInFront` bytes, and
/// counted `count` times.
inline ConversionResult converted(int count, std::size_t keptInFront = 0) {
  ConversionResult result;
  result.keptInFront = keptInFront;
  result.rewritten = true;
  result.count = count;
  return result;
}

/// The statement left as it was, with a failure entry showing `reported`.
inline ConversionResult unconverted(std::string_view reported, std::string_view reason) {
  ConversionResult result;
  result.reason = reason;
  result.reported = reported;
  return result;
}

/// What every conversion is given: the piece as the earlier conversions left it, where the
/// keyword that called it begins there (0-based), and the address table.
struct ConversionInput {
  ProgramView piece;
  std::size_t keywordAt = 0;
  AddressTable& table;
};

/// The one signature of every conversion: it works out the new statement into `out` (whose
/// storage is reused; never the piece's) and says what it made of the piece.
using ConvertFunction = ConversionResult (*)(const ConversionInput& input, ProgramText& out);

}  // namespace rivlet
