#pragma once

#include <string_view>

#include "conversions/conversion.h"
#include "primitives/text.h"
#include "table/address_table.h"

namespace rivlet {

/// The statement's addresses are translated (every digit run, not only the PEEK's); it counts
/// once when anything changed and is reported otherwise.
ConversionResult convertPeek(std::string_view statement, AddressTable& table, Text& out);

}  // namespace rivlet
