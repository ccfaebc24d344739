#pragma once

#include <string_view>

#include "conversions/conversion.h"
#include "conversions/statement_text.h"
#include "table/address_table.h"

namespace rivlet {

/// The statement's addresses are translated (every digit run, not only the PEEK's); it counts
/// once when a number was replaced and is reported otherwise.
ConversionResult convertPeek(StatementView statement, AddressTable& table, StatementText& out);

}  // namespace rivlet
