#pragma once

#include <string_view>

#include "conversions/conversion.h"
#include "primitives/text.h"
#include "table/address_table.h"

namespace rivlet {

/// Every run of decimal digits in `text`, left to right, is looked up as a Model 100 address
/// and replaced by the NEC address when the table knows it; everything else is copied. The
/// result goes into `out` (whose storage is reused; not `text`'s). Unchanged text means that
/// nothing was translated.
void translateAddresses(std::string_view text, AddressTable& table, Text& out);

/// The conversion shared by POKE and PEEK: the statement's addresses go through the
/// translation; the statement counts once when anything changed and is reported otherwise,
/// or when there is no table.
ConversionResult translateStatement(std::string_view statement, AddressTable& table, Text& out);

}  // namespace rivlet
