#include "primitives/clock_text.h"

#include <cstdio>

#include "primitives/fault.h"

namespace rivlet {

namespace {

LocalTime readClock(Clock& clock) {
  const auto now = clock.now();
  if (!now) throw Fault(fault_code::kIllegalArgument);
  return *now;
}

}  // namespace

Text dateText(Clock& clock) {
  const LocalTime t = readClock(clock);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", t.month, t.day, t.year);
  return buffer;
}

Text timeText(Clock& clock) {
  const LocalTime t = readClock(clock);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buffer;
}

}  // namespace rivlet
