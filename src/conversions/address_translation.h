#pragma once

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

/// Every run of decimal digits in the code of `statement` that the programmer wrote (see
/// `ByteKind`), left to right, is looked up as a Model 100 address and replaced by the NEC
/// address when the table knows it; everything else is copied. The result goes into `out`
/// (whose storage is reused; not `statement`'s).
TranslationOutcome translateAddresses(ProgramView statement, AddressTable& table,
                                      ProgramText& out);

/// The conversion shared by POKE and PEEK: the statement's addresses go through the
/// translation; the statement counts once when a number was replaced, and is reported when
/// none was, when it holds no number to look up, or when there is no table.
ConversionResult translateStatement(ProgramView statement, AddressTable& table,
                                    ProgramText& out);

}  // namespace rivlet
