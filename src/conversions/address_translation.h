#pragma once

#include <optional>
#include <string_view>

#include "conversions/conversion.h"
#include "conversions/program_text.h"
#include "table/address_table.h"

namespace rivlet {

/// What the translation of a statement's addresses found.
struct TranslationOutcome {
  bool lookedUp = false;  // some number was looked up
  bool replaced = false;  // some number was replaced by its NEC address
};

/// Where a negative address begins whose digits begin at `run` of `statement`: the "-" of the
/// programmer's code that stands before them (blanks between allowed), when POKE, PEEK( or
/// CALL stands in code before that "-" (blanks between allowed; inside a longer word too).
/// `run` itself when the digits are no negative address.
std::size_t negativeAddressStart(ProgramView statement, std::size_t run);

/// The address the machine takes for the negative one whose digits read `magnitude`: 65536
/// minus it, for 1 to 32768. None otherwise: the digits are then looked up as they read.
std::optional<Number> negativeAddressValue(Number magnitude);

/// Every run of decimal digits in the code of `statement` that the programmer wrote (see
/// `ByteKind`), left to right, is looked up as a Model 100 address and replaced by the NEC
/// address when the table knows it; everything else is copied. A negative address (see
/// `negativeAddressStart`) is looked up as the machine takes it, and replaced from its "-" on.
/// The result goes into `out` (whose storage is reused; not `statement`'s).
TranslationOutcome translateAddresses(ProgramView statement, AddressTable& table,
                                      ProgramText& out);

/// The conversion shared by POKE and PEEK: the statement's addresses go through the
/// translation; the statement counts once when a number was replaced, and is reported when
/// none was, when it holds no number to look up, or when there is no table.
ConversionResult translateStatement(ProgramView statement, AddressTable& table,
                                    ProgramText& out);

}  // namespace rivlet
