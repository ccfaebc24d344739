#pragma once

#include <string_view>

#include "analysis/line_context.h"

namespace rivlet {

inline constexpr std::string_view kHimemReplacement = "(PEEK(62340)+PEEK(62341)*256)";
inline constexpr std::string_view kAddressNotFound = " -- Translated address could not be found.";
inline constexpr std::string_view kNoTable = " -- Can't translate, no translation table exists!";

/// Every HIMEM of the piece, in any case, becomes the NEC's memory-top expression; each
/// occurrence counts once.
void convertHimem(LineContext& context);

/// The piece's addresses go through the address translation; the piece counts once when
/// anything changed and is reported otherwise, or when there is no table.
void convertPeek(LineContext& context);

/// The translation shared by PEEK and POKE, raising `count` on success.
void translateStatement(LineContext& context, Number& count);

}  // namespace rivlet
