#pragma once

#include <optional>
#include <string_view>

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

/// The moment, in UTC, that a SOURCE_DATE_EPOCH value names: ASCII digits with an optional
/// leading minus, at most 20 characters, a number of seconds from 1970-01-01 00:00:00 that
/// falls in the years 1 to 9999. None for any other value.
std::optional<LocalTime> epochStamp(std::string_view value);

}  // namespace rivlet
