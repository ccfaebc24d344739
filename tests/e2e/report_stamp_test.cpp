// The report's Date/Time line holds the local date and time of the run.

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
  sandbox.writeFile("NEC100.DAT", "100,200,routine\r\n");
  sandbox.writeFile("SOURCE.BA", "10 CLS\r\n");
  RunOptions options;
  options.environment = {"TZ=RIV-05:30"};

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

}  // namespace
}  // namespace rivlet::e2e
