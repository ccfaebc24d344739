// The report's Date/Time line holds the local date and time of the run, or the moment that
// SOURCE_DATE_EPOCH names.

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "e2e/e2e_support.h"

namespace rivlet::e2e {
namespace {

// In the zone "RIV-05:30" the local time is five and a half hours ahead of UTC, so a stamp in
// UTC, or with day and month swapped, is told from the right one.
TEST(ReportStamp, IsTheLocalDateAndTimeAsMonthDayYearAndTwentyFourHourClock) {
  constexpr std::time_t kAheadOfUtc = 5 * 3600 + 30 * 60;
  const Sandbox sandbox;
  sandbox.writeTable("100,200,routine\r\n");
  sandbox.writeFile("SOURCE.BA", "10 CLS\r\n");
  RunOptions options;
  // An empty SOURCE_DATE_EPOCH is no moment, whatever the test itself was started with.
  options.environment = {"TZ=RIV-05:30", "SOURCE_DATE_EPOCH="};

  const std::time_t before = std::time(nullptr);
  const ProgramRun run = sandbox.run({"SOURCE.BA", "TARGET.BA"}, options);
  const std::time_t after = std::time(nullptr);
  ASSERT_EQ(run.status, 0);

  const std::string report = sandbox.readFile("TARGET.RPT");
  const auto start = report.find("\r\n") + 2;
  const std::string stampLine = report.substr(start, report.find("\r\n", start) - start);
  std::string accepted;
  for (std::time_t moment = before; moment <= after; ++moment) {
    const std::time_t local = moment + kAheadOfUtc;
    std::tm parts{};
    gmtime_r(&local, &parts);
    char text[64];
    std::strftime(text, sizeof text, "Date/Time: %m-%d-%Y %H:%M:%S", &parts);
    if (stampLine == text) return;
    accepted += std::string("\n  ") + text;
  }
  ADD_FAILURE() << "the report's second line is \"" << stampLine
                << "\"; expected one of:" << accepted;
}

std::string stampLineOf(const std::string& report) {
  const auto start = report.find("\r\n") + 2;
  return report.substr(start, report.find("\r\n", start) - start);
}

// A whole number of seconds is that moment in UTC, whatever the time zone, so two runs give
// the same report; any other value leaves the clock in charge (a stamp from this year on).
TEST(ReportStamp, SourceDateEpochGivesThatMomentInUtc) {
  struct Row {
    const char* value;
    const char* stamp;  // nullptr: the clock's
  };
  const Row rows[] = {
      {"1700000000", "11-14-2023 22:13:20"},
      {"0", "01-01-1970 00:00:00"},
      {"-1", "12-31-1969 23:59:59"},
      {"253402300799", "12-31-9999 23:59:59"},
      {"253402300800", nullptr},
      {"17000000.5", nullptr},
      {" 1700000000", nullptr},
      {"", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("SOURCE_DATE_EPOCH=") + row.value);
    const Sandbox sandbox;
    sandbox.writeFile("SOURCE.BA", "10 CLS\r\n");
    RunOptions options;
    options.environment = {"TZ=RIV-05:30", std::string("SOURCE_DATE_EPOCH=") + row.value};
    const ProgramRun run = sandbox.run({"SOURCE.BA", "TARGET.BA"}, options);
    ASSERT_EQ(run.status, 0);
    const std::string stamp = stampLineOf(sandbox.readFile("TARGET.RPT"));
    if (row.stamp != nullptr) {
      EXPECT_EQ(stamp, std::string("Date/Time: ") + row.stamp);
    } else {
      std::tm parts{};
      const std::time_t now = std::time(nullptr) + 5 * 3600 + 30 * 60;
      gmtime_r(&now, &parts);
      char year[8];
      std::strftime(year, sizeof year, "%Y", &parts);
      EXPECT_EQ(stamp.substr(17, 4), year) << stamp;
    }
  }
}

}  // namespace
}  // namespace rivlet::e2e
