#pragma once

#include "primitives/platform.h"
#include "primitives/text.h"

namespace rivlet {

/// Today's local date as mm-dd-yyyy; fault 5 when the clock cannot be read.
Text dateText(Clock& clock);
/// The local time of day as hh:mm:ss on the 24-hour clock; fault 5 as above.
Text timeText(Clock& clock);

/// The clock's reading; fault 5 when it cannot be read.
LocalTime readClock(Clock& clock);
/// The date and the time of one reading, so that a stamp taken at midnight cannot join one
/// day's date to the next day's time.
Text dateText(const LocalTime& time);
Text timeText(const LocalTime& time);

}  // namespace rivlet
