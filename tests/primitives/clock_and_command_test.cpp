#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "primitives/clock_text.h"
#include "primitives/command_tail.h"
#include "primitives/fault.h"
#include "support/memory_platform.h"

namespace rivlet {
namespace {

TEST(ClockText, DateAndTimeWithLeadingZeros) {
  struct Row {
    LocalTime time;
    const char* date;
    const char* clockTime;
  };
  const Row rows[] = {
      {{2001, 3, 7, 9, 5, 0}, "03-07-2001", "09:05:00"},
      {{1999, 12, 31, 23, 59, 59}, "12-31-1999", "23:59:59"},
      {{2024, 1, 1, 0, 0, 0}, "01-01-2024", "00:00:00"},
      {{987, 10, 9, 12, 30, 7}, "10-09-0987", "12:30:07"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.date);
    FixedClock clock(row.time);
    EXPECT_EQ(dateText(clock), row.date);
    EXPECT_EQ(timeText(clock), row.clockTime);
  }
}

TEST(ClockText, FailingClockIsFaultFive) {
  FixedClock clock(std::nullopt);
  using Reading = Text (*)(Clock&);
  for (const Reading read : {static_cast<Reading>(dateText), static_cast<Reading>(timeText)}) {
    try {
      read(clock);
      ADD_FAILURE() << "no fault";
    } catch (const Fault& fault) {
      EXPECT_EQ(fault.code(), fault_code::kIllegalArgument);
    }
  }
}

// SOURCE_DATE_EPOCH: a whole number of seconds in the years 1 to 9999 is that moment in UTC;
// anything else is no moment at all, so that the clock is used.
TEST(EpochStamp, WholeSecondsInTheYearsOneTo9999) {
  struct Row {
    const char* value;
    std::optional<LocalTime> time;
  };
  const Row rows[] = {
      {"0", LocalTime{1970, 1, 1, 0, 0, 0}},
      {"-0", LocalTime{1970, 1, 1, 0, 0, 0}},
      {"1700000000", LocalTime{2023, 11, 14, 22, 13, 20}},
      {"951782400", LocalTime{2000, 2, 29, 0, 0, 0}},  // a leap day of a 400th year
      {"4107542400", LocalTime{2100, 3, 1, 0, 0, 0}},  // 2100 has no leap day
      {"-1", LocalTime{1969, 12, 31, 23, 59, 59}},
      {"-86401", LocalTime{1969, 12, 30, 23, 59, 59}},
      {"-62135596800", LocalTime{1, 1, 1, 0, 0, 0}},  // the first second of year 1
      {"253402300799", LocalTime{9999, 12, 31, 23, 59, 59}},
      {"00000000000000000001", LocalTime{1970, 1, 1, 0, 0, 1}},  // 20 characters
      {"-0000000000000000001", LocalTime{1969, 12, 31, 23, 59, 59}},
      {"-62135596801", std::nullopt},           // year 0
      {"253402300800", std::nullopt},           // year 10000
      {"000000000000000000001", std::nullopt},  // 21 characters
      {"99999999999999999999", std::nullopt},   // far past year 9999, beyond 64 bits
      {"-9999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1.5", std::nullopt},
      {"1e9", std::nullopt},
      {"--1", std::nullopt},
      {"\xD9\xA1", std::nullopt},  // a digit, but not an ASCII one
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("«") + row.value + "»");
    const std::optional<LocalTime> time = epochStamp(row.value);
    ASSERT_EQ(time.has_value(), row.time.has_value());
    if (!time) continue;
    EXPECT_EQ(dateText(*time) + " " + timeText(*time),
              dateText(*row.time) + " " + timeText(*row.time));
  }
}

TEST(CommandTail, ArgumentsJoinedWithSingleBlanks) {
  struct Row {
    std::vector<std::string> arguments;
    const char* tail;
  };
  const Row rows[] = {
      {{}, ""},
      {{"A.BA"}, "A.BA"},
      {{"A.BA", "B.BA"}, "A.BA B.BA"},
      {{"A.BA", "MY TARGET.BA"}, "A.BA MY TARGET.BA"},  // quoted blanks cannot be told apart
      {{"a", "B", "c"}, "a B c"},                       // no case change
      {{" a ", "b "}, " a  b "},                        // nothing trimmed
      {{"A", ""}, "A "},                                // an empty argument adds its blank
      {{"", "B"}, " B"},
      {{""}, ""},
      {{"", ""}, " "},
      {{"A", "", "B"}, "A  B"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("«") + row.tail + "»");
    EXPECT_EQ(commandTail(row.arguments), row.tail);
  }
}

}  // namespace
}  // namespace rivlet
