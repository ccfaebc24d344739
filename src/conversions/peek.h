#pragma once

#include <string_view>

#include "conversions/conversion.h"

namespace rivlet {

/// The statement's addresses are translated (every digit run, not only the PEEK's); it counts
/// once when a number was replaced and is reported otherwise.
ConversionResult convertPeek(const ConversionInput& input, ProgramText& out);

}  // namespace rivlet
