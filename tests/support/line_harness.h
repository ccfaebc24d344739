#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/conversion_counters.h"
#include "analysis/line_code.h"
#include "analysis/line_intake.h"
#include "conversions/conversion_table.h"
#include "run/conversion_run.h"
#include "support/memory_platform.h"
#include "support/test_support.h"

namespace rivlet::testing {

using enum rules::Conversion;

/// Counts as the tests write them: nonzero ones in the report's order, each as its conversion's
/// keyword and the count, "PRINT@ 1, POKE 2"; "" when all are 0.
inline std::string countsText(std::initializer_list<std::pair<rules::Conversion, int>> counts) {
  std::string text;
  for (const ConversionRow& row : kConversionRows) {
    for (const auto& [conversion, count] : counts) {
      if (conversion != row.conversion || count == 0) continue;
      if (!text.empty()) text += ", ";
      text += rules::dispatchRowFor(conversion).keyword();
      text += ' ';
      text += std::to_string(count);
    }
  }
  return text;
}

/// `countsText` of a run's counters.
inline std::string countsText(const ConversionCounters& counters) {
  std::string text;
  for (const ConversionRow& row : kConversionRows) {
    const Number count = counters.of(row.conversion);
    if (count == 0) continue;
    if (!text.empty()) text += ", ";
    text += rules::dispatchRowFor(row.conversion).keyword();
    text += ' ';
    text += std::to_string(static_cast<long long>(count));
  }
  return text;
}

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
      run.analysis.table.markMissing();
    }
    run.files.openForWriting(kReportName, kReportFileNumber);
  }

  /// The converted line as the run writes it to the target.
  std::string convert(std::string_view line) {
    return std::string(analyseLine(run.analysis, line));
  }

  /// Everything written to the report; closes it, so call it once, at the end.
  std::string report() {
    run.files.closeFile(kReportFileNumber);
    return files.contents(kReportName).value_or("");
  }

  /// How many successful conversions of that kind the harness's lines have made.
  Number count(rules::Conversion conversion) const {
    return run.analysis.counters.of(conversion);
  }

  /// Everything written to the console so far.
  std::string console() {
    run.console.flush();
    return consoleDevice.text;
  }

  MemoryFileSystem files;
  MemoryConsoleDevice consoleDevice{true};  // a terminal: the progress display shows
  FixedClock clock;
  EndedKeyInput keys;
  Platform platform{files, consoleDevice, clock, keys, {}};
  ConversionRun run{platform};
};

/// A statement read as program text from its start, as a piece of a line is: what a
/// conversion is given.
class CodedStatement {
 public:
  explicit CodedStatement(std::string_view text) : text_(text) { code_.read(text_, 0); }
  ProgramView view() const { return code_.of(text_); }
  operator ProgramView() const { return view(); }  // NOLINT: stands for the statement

 private:
  std::string text_;
  LineCode code_;
};

/// The report's investigation section holding `entries` in order; "" for none, as a run without
/// entries writes no header either.
inline std::string investigationSection(const std::vector<std::string>& entries) {
  if (entries.empty()) return "";
  std::string out = "*** Lines to investigate:\r\n\r\n";
  for (const std::string& entry : entries) out += entry + "\r\n";
  return out;
}

/// A line, what it converts to, the report entries it leaves and the counters after it alone.
struct ConversionRow {
  std::string line;
  std::string target;
  std::vector<std::string> reportEntries;
  /// `countsText` of the counters after the line.
  std::string counts;
};

/// Converts each row's line on a fresh harness with NEC100.DAT holding `table` (none when
/// nullopt) and checks the target, every counter and the whole report.
inline void expectConversions(const std::optional<std::string>& table,
                              const std::vector<ConversionRow>& rows) {
  for (const ConversionRow& row : rows) {
    SCOPED_TRACE("«" + row.line + "»" + (table ? " with «" + *table + "»" : " without a table"));
    LineHarness harness(table);
    EXPECT_EQ(harness.convert(row.line), row.target);
    EXPECT_EQ(countsText(harness.run.analysis.counters), row.counts);
    const std::string expected = investigationSection(row.reportEntries);
    const std::string report = harness.report();
    EXPECT_EQ(report, expected) << firstDifference(expected, report);
  }
}

}  // namespace rivlet::testing
