#pragma once

#include <string_view>

#include "conversions/conversion.h"
#include "conversions/statement_text.h"
#include "table/address_table.h"

namespace rivlet {

/// The twin of the PEEK conversion: the statement's addresses are translated, the value poked
/// included; counted once when a number was replaced, reported otherwise.
ConversionResult convertPoke(StatementView statement, AddressTable& table, StatementText& out);

}  // namespace rivlet
