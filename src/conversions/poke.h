#pragma once

#include <string_view>

#include "conversions/conversion.h"

namespace rivlet {

/// The twin of the PEEK conversion: the statement's addresses are translated, the value poked
/// included; counted once when a number was replaced, reported otherwise.
ConversionResult convertPoke(const ConversionInput& input, ProgramText& out);

}  // namespace rivlet
