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
