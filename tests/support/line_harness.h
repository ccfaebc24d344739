#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "analysis/line_intake.h"
#include "support/memory_platform.h"
#include "run/conversion_run.h"

namespace rivlet::testing {

/// A run's state on an in-memory platform, with the report open, for feeding single lines to
/// `analyseLine` and looking at what they leave behind.
class LineHarness {
 public:
  static constexpr const char* kReportName = "TEST.RPT";

  /// With NEC100.DAT holding `table`, or without NEC100.DAT (and the table marked missing)
  /// when none.
  explicit LineHarness(std::optional<std::string> table = std::nullopt) {
    if (table) {
      files.add("NEC100.DAT", *table);
    } else {
      run.table.markMissing();
    }
    run.files.openForWriting(kReportName, kReportFileNumber);
  }

  /// The whole converted line, before the main loop drops a final colon.
  std::string analyse(std::string_view line) {
    return std::string(analyseLine(run.lineContext, line));
  }

  /// The converted line as the main loop writes it: one final colon removed.
  std::string convert(std::string_view line) {
    std::string converted = analyse(line);
    if (!converted.empty() && converted.back() == ':') converted.pop_back();
    return converted;
  }

  /// Everything written to the report; closes it, so call it once, at the end.
  std::string report() {
    run.files.closeFile(kReportFileNumber);
    return files.contents(kReportName).value_or("");
  }

  /// Everything written to the console so far.
  std::string console() {
    run.console.flush();
    return consoleDevice.text;
  }

  MemoryFileSystem files;
  MemoryConsoleDevice consoleDevice;
  FixedClock clock;
  EndedKeyInput keys;
  Platform platform{files, consoleDevice, clock, keys, {}};
  ConversionRun run{platform};
};

}  // namespace rivlet::testing
