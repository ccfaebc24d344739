/*
 * Turns a clock reading into date and time text, and a count of epoch seconds into the same
 * broken-down form. The overloads that take a clock read it anew on each call, so one moment's
 * date and time need a single readClock whose result goes to both. epochStamp reads no clock: it
 * checks the characters, splits the seconds into a day and a second of that day, and leaves the
 * calendar to civilFromDays.
 */
#include "primitives/clock_text.h"

#include <cstdint>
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

namespace {

constexpr std::size_t kLongestEpochValue = 20;
constexpr std::int64_t kSecondsPerDay = 86400;
// 0001-01-01 00:00:00 and 9999-12-31 23:59:59, in seconds from 1970-01-01 00:00:00.
constexpr std::int64_t kFirstEpochSecond = -62135596800;
constexpr std::int64_t kLastEpochSecond = 253402300799;

// The proleptic Gregorian date of a day counted from 1970-01-01, by eras of 400 years
// (146097 days) that begin on the first of March, so that the leap day ends a year.
void civilFromDays(std::int64_t days, LocalTime& t) {
  days += 719468;  // from 0000-03-01
  // Division truncates toward zero, so a negative count is shifted first to round down: day -1
  // gives era -1 and dayOfEra 146096.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  // Takes the leap days out before dividing by 365. The last term matters on the era's final day:
  // 146096 gives 145999 / 365 = 399, not 400.
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Five months from March span 153 days. For 1970-01-01 dayOfYear is 306, so this gives 10, then
  // day 1 and month 1.
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  t.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  t.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  // January and February close a year that began in March, hence the added 1.
  t.year = static_cast<int>(yearOfEra + era * 400 + (t.month <= 2 ? 1 : 0));
}

}  // namespace

std::optional<LocalTime> epochStamp(std::string_view value) {
  if (value.empty() || value.size() > kLongestEpochValue) return std::nullopt;
  const bool negative = value.front() == '-';
  const std::string_view digits = negative ? value.substr(1) : value;
  if (digits.empty()) return std::nullopt;
  std::int64_t magnitude = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    // Past the years 1 to 9999 long before the sum could overflow.
    if (magnitude > kLastEpochSecond) return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
  }
  const std::int64_t seconds = negative ? -magnitude : magnitude;
  if (seconds < kFirstEpochSecond || seconds > kLastEpochSecond) return std::nullopt;

  std::int64_t days = seconds / kSecondsPerDay;
  std::int64_t secondOfDay = seconds % kSecondsPerDay;
  // The remainder takes the sign of the seconds: -1 gives day 0 and second -1, which become day -1
  // and 86399, or 1969-12-31 23:59:59.
  if (secondOfDay < 0) {
    secondOfDay += kSecondsPerDay;
    --days;
  }
  LocalTime t;
  civilFromDays(days, t);
  t.hour = static_cast<int>(secondOfDay / 3600);
  t.minute = static_cast<int>(secondOfDay / 60 % 60);
  t.second = static_cast<int>(secondOfDay % 60);
  return t;
}

}  // namespace rivlet
