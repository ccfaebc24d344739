#pragma once

#include <string_view>

#include "conversions/conversion.h"
#include "primitives/text.h"

namespace rivlet {

/// PRINT@ position,list, whose keyword (PRINT@ or PRINT @) begins at `keywordAt` of
/// `statement`, becomes LOCATE column,row:PRINT list; the text in front of the keyword is kept
/// in front. A plain-number position is worked out at once; an expression is written out with
/// MOD40 and \40 for the NEC to compute. A PRINT@ without a comma that ends its position
/// fails and ends the run.
ConversionResult convertPrintAt(std::string_view statement, std::size_t keywordAt, Text& out);

}  // namespace rivlet
