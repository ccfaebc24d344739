#include "primitives/clock_text.h"

#include <cstdio>

#include "primitives/fault.h"

namespace rivlet {

LocalTime readClock(Clock& clock) {
  const auto now = clock.now();
  if (!now) throw Fault(fault_code::kIllegalArgument);
  return *now;
}

Text dateText(Clock& clock) { return dateText(readClock(clock)); }

Text timeText(Clock& clock) { return timeText(readClock(clock)); }

Text dateText(const LocalTime& t) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", t.month, t.day, t.year);
  return buffer;
}

Text timeText(const LocalTime& t) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buffer;
}

}  // namespace rivlet
