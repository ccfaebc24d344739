#pragma once

#include "primitives/platform.h"
#include "primitives/text.h"

namespace rivlet {

/// Today's local date as mm-dd-yyyy; fault 5 when the clock cannot be read.
Text dateText(Clock& clock);
/// The local time of day as hh:mm:ss on the 24-hour clock; fault 5 as above.
Text timeText(Clock& clock);

}  // namespace rivlet
