#pragma once

#include "analysis/line_context.h"

namespace rivlet {

/// The twin of the PEEK conversion: the piece's addresses are translated, the value poked
/// included; counted once when anything changed, reported otherwise.
void convertPoke(LineContext& context);

}  // namespace rivlet
