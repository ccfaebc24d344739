#pragma once

#include <string_view>

#include "analysis/line_context.h"

namespace rivlet {

inline constexpr std::string_view kNoCommaMessage = "ERROR: Improper PRINT@ format!  No comma.";

/// PRINT@ position,list becomes LOCATE column,row:PRINT list. A plain-number position is
/// worked out at once; an expression is written out with MOD40 and \40 for the NEC to compute.
/// A PRINT@ without a comma that ends its position shows its message and aborts the run.
void convertPrintAt(LineContext& context);

}  // namespace rivlet
