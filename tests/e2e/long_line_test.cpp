// A line of ten megabytes passes through whole, every byte as it was.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.h"

namespace rivlet::e2e {
namespace {

TEST(LongLine, TenMegabytesWithNulAndHighBytesPassThroughUnchanged) {
  // Bytes 0 to 255 in turn, without the line ends CR and LF and the end-of-data byte 1A. The
  // ascending run of letters holds no keyword and no text the report notes; the line is
  // reported only as too long for the NEC.
  std::string line = "10 REM ";
  constexpr std::size_t kPayload = 10 * 1024 * 1024;
  line.reserve(kPayload + 16);
  for (std::size_t i = 0; line.size() < kPayload; ++i) {
    const auto byte = static_cast<char>(i % 256);
    if (byte != '\r' && byte != '\n' && byte != '\x1a') line += byte;
  }
  line += "X";

  const Sandbox sandbox;
  sandbox.writeTable("100,200,routine\r\n");
  sandbox.writeFile("SOURCE.BA", line + "\r\n20 END\r\n");
  runAndCheck(
      sandbox, {"SOURCE.BA", "TARGET.BA"},
      {text::banner() + text::runStart("SOURCE.BA", "TARGET.BA", "TARGET.RPT") + text::done(),
       0,
       {{"TARGET.BA", line + "\r\n20 END\r\n"},
        {"TARGET.RPT", text::reportHeader("SOURCE.BA", "TARGET.BA") +
                           "*** Lines to investigate:\r\n\r\n Line 10 --  Converted line of " +
                           std::to_string(line.size()) +
                           " characters -- The NEC takes at most 250: split it.\r\n" +
                           text::plainReportEnd()}}});
}

}  // namespace
}  // namespace rivlet::e2e
