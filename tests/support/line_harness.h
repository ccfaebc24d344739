#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/code_view.h"
#include "analysis/conversion_counters.h"
#include "analysis/line_intake.h"
#include "run/conversion_run.h"
#include "support/memory_platform.h"
#include "support/test_support.h"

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

  /// The converted line as the run writes it to the target.
  std::string convert(std::string_view line) {
    return std::string(analyseLine(run.lineContext, line));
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
  StatementView view() const { return code_.of(text_); }
  operator StatementView() const { return view(); }  // NOLINT: stands for the statement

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

/// The values of a run's conversion counters, in the order of `ConversionCounters`.
struct Counts {
  int printAt;
  int call;
  int himem;
  int poke;
  int peek;
};

/// A line, what it converts to, the report entries it leaves and the counters after it alone.
struct ConversionRow {
  std::string line;
  std::string target;
  std::vector<std::string> reportEntries;
  Counts counts;
};

/// Converts each row's line on a fresh harness with NEC100.DAT holding `table` (none when
/// nullopt) and checks the target, all five counters and the whole report.
inline void expectConversions(const std::optional<std::string>& table,
                              const std::vector<ConversionRow>& rows) {
  for (const ConversionRow& row : rows) {
    SCOPED_TRACE("«" + row.line + "»" + (table ? " with «" + *table + "»" : " without a table"));
    LineHarness harness(table);
    EXPECT_EQ(harness.convert(row.line), row.target);
    const ConversionCounters& counters = harness.run.counters;
    EXPECT_EQ(counters.printAtCount, row.counts.printAt);
    EXPECT_EQ(counters.callCount, row.counts.call);
    EXPECT_EQ(counters.himemCount, row.counts.himem);
    EXPECT_EQ(counters.pokeCount, row.counts.poke);
    EXPECT_EQ(counters.peekCount, row.counts.peek);
    const std::string expected = investigationSection(row.reportEntries);
    const std::string report = harness.report();
    EXPECT_EQ(report, expected) << firstDifference(expected, report);
  }
}

}  // namespace rivlet::testing
