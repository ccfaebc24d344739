#pragma once

#include <string_view>

#include "conversions/conversion.h"

namespace rivlet {

/// PRINT@ position,list, whose keyword (PRINT@ or PRINT @) begins at the input's `keywordAt`,
/// becomes LOCATE column,row:PRINT list; the text in front of the keyword is kept
/// in front. A plain-number position is worked out at once; an expression is written out with
/// MOD40 and \40 for the NEC to compute. A PRINT@ without a comma (in code) that ends its
/// position is not converted and is reported.
ConversionResult convertPrintAt(const ConversionInput& input, ProgramText& out);

}  // namespace rivlet
