#pragma once

#include <optional>
#include <string_view>

#include "conversions/conversion.h"
#include "conversions/program_text.h"
#include "table/address_table.h"

namespace rivlet {

/// What the translation of a statement's addresses found.
struct TranslationOutcome {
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
/// translation; the statement counts once when a number was replaced. When none was it is
/// reported with the reason `untranslatedReason` gives, or without a table with that reason;
/// for PEEK, not at all when `peeksTranslatedAlready`.
enum class AddressKeyword { kPoke, kPeek };
ConversionResult translateStatement(ProgramView statement, AddressTable& table,
                                    ProgramText& out, AddressKeyword keyword);

/// Why none of the numbers of `statement` translated, with the table there: a machine test
/// (its code's only PEEK reads PEEK(1), which tells the Model 100 from its relatives), no
/// address that is a plain number (a variable: no table can hold it), or an address the table
/// does not hold.
std::string_view untranslatedReason(ProgramView statement);

/// True when `statement` has a PEEK( in code and every PEEK( argument is blanks and the digits
/// of a NEC address that the POKE translation of the piece wrote.
bool peeksTranslatedAlready(ProgramView statement);

/// True when `text` is blanks and digits, one digit at least, all of the programmer's code.
bool isPlainWholeNumber(ProgramView text);

/// True when an address's bytes are a plain number of the programmer's code: blanks, at most
/// one "-", then digits (one at least) and blanks; or blanks, "&", an optional H, O or B,
/// hexadecimal digits (one at least) and blanks.
bool isPlainAddress(ProgramView address);

}  // namespace rivlet
