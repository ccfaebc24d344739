#pragma once

#include <string_view>

#include "conversions/conversion.h"
#include "primitives/text.h"

namespace rivlet {

inline constexpr std::string_view kHimemReplacement = "(PEEK(62340)+PEEK(62341)*256)";

/// Every HIMEM of `statement`, in any case, becomes the NEC's memory-top expression in `out`;
/// each occurrence counts once.
ConversionResult convertHimem(std::string_view statement, Text& out);

}  // namespace rivlet
