#pragma once

#include <string_view>

#include "primitives/text.h"
#include "table/address_table.h"

namespace rivlet {

/// Every run of decimal digits in `text`, left to right, is looked up as a Model 100 address
/// and replaced by the NEC address when the table knows it; everything else is copied.
/// Unchanged text means that nothing was translated.
Text translateAddresses(std::string_view text, AddressTable& table);
/// The same, into `out` (whose storage is reused); `out` must not be `text`'s storage.
void translateAddresses(std::string_view text, AddressTable& table, Text& out);

}  // namespace rivlet
