#pragma once

#include <cstdint>
#include <string_view>

#include "primitives/text.h"
#include "table/address_table.h"

namespace rivlet {

/// Every run of decimal digits in `text`, left to right, is looked up as a Model 100 address
/// and replaced by the NEC address when the table knows it; everything else is copied.
/// Unchanged text means that nothing was translated.
Text translateAddresses(std::string_view text, AddressTable& table);
/// The same, into `out` (whose storage is reused); `out` must not be `text`'s storage.
/// `readableAfter` bytes after `text` may be read.
void translateAddresses(std::string_view text, AddressTable& table, Text& out,
                        std::size_t readableAfter = 0);

/// Bytes after a text of up to 64 that the translation reads past the 64 when they are there.
inline constexpr std::size_t kWideReadsAfter = 8;

/// The value of `length` (1 to 7) decimal digits at `digits`; the eight bytes from `digits` are
/// read.
std::uint32_t digitRunValue(const char* digits, std::size_t length);

}  // namespace rivlet
