#pragma once

#include <string_view>

#include "conversions/conversion.h"
#include "conversions/statement_text.h"

namespace rivlet {

inline constexpr std::string_view kHimemReplacement = "(PEEK(62340)+PEEK(62341)*256)";

/// Every HIMEM in the code of `statement`, in any case, becomes the NEC's memory-top expression
/// in `out`; each occurrence counts once.
ConversionResult convertHimem(StatementView statement, StatementText& out);

}  // namespace rivlet
