#pragma once

#include <string_view>

#include "conversions/conversion.h"
#include "primitives/text.h"
#include "table/address_table.h"

namespace rivlet {

/// The twin of the PEEK conversion: the statement's addresses are translated, the value poked
/// included; counted once when anything changed, reported otherwise.
ConversionResult convertPoke(std::string_view statement, AddressTable& table, Text& out);

}  // namespace rivlet
