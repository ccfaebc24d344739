#pragma once

#include <string_view>

#include "conversions/conversion.h"

namespace rivlet {

inline constexpr std::string_view kHimemReplacement = "(PEEK(62340)+PEEK(62341)*256)";

/// Every HIMEM in the code of the piece, in any case, becomes the NEC's memory-top expression
/// in `out`; each occurrence counts once.
ConversionResult convertHimem(const ConversionInput& input, ProgramText& out);

}  // namespace rivlet
