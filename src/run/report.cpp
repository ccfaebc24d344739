/*
 * Writes the fixed parts of the report, before and after the lines are analysed, to
 * `kReportFileNumber`, which must be open by then. The name is derived from the target's before
 * that opening. The header comes in two steps, since the source's form is known only after the
 * first; the summary reads the totals left in `run.analysis`, so it has to follow the last line.
 */
#include "run/report.h"

#include "conversions/conversion_table.h"
#include "primitives/clock_text.h"
#include "run/messages.h"

namespace rivlet {

namespace {

void writeLine(ConversionRun& run, std::string_view text) {
  run.files.writeLine(kReportFileNumber, text);
}

void emptyLine(ConversionRun& run) { run.files.endLine(kReportFileNumber); }

}  // namespace

Text reportNameFor(std::string_view targetName) {
  const auto slash = targetName.rfind('/');
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  // The search starts after the last slash: in `out/my.dir/B.BA` it starts at 11 and finds the dot
  // at 12, giving `out/my.dir/B.RPT`. A name without a dot is kept whole, and `.x` becomes `.RPT`.
  const auto dot = targetName.find('.', nameStart);
  Text name(targetName.substr(0, dot == std::string_view::npos ? targetName.size() : dot));
  name += kReportExtension;
  return name;
}

void writeReportHeader(ConversionRun& run) {
  Text title(kTitleText);
  title += kReportTitleMiddle;
  title += run.names.source;
  title += kReportTitleTo;
  title += run.names.target;
  writeLine(run, title);
  // One reading serves both texts, so date and time belong to the same moment.
  const LocalTime now = readClock(run.platform.clock);
  Text stamp(kDateTimeLabel);
  stamp += dateText(now);
  stamp += ' ';
  stamp += timeText(now);
  writeLine(run, stamp);
  Text table(kAddressTableLabel);
  table += run.tableSearch.inUse.empty() ? kNoTableInUse : std::string_view(run.tableSearch.inUse);
  writeLine(run, table);
}

void endReportHeader(ConversionRun& run) {
  if (run.readAsTokenized) writeLine(run, kTokenizedNote);
  emptyLine(run);
}

void writeReportSummary(ConversionRun& run) {
  const ConversionCounters& counters = run.analysis.counters;
  // A first pass over the rows, so that a run without conversions gets no opening rule line with
  // nothing under it; the closing rule is written either way.
  bool anyCount = false;
  for (const ConversionRow& row : kConversionRows) {
    anyCount = anyCount || counters.of(row.conversion) != 0;
  }
  if (anyCount) {
    emptyLine(run);
    writeLine(run, kRuleLine);
    emptyLine(run);
    for (const ConversionRow& row : kConversionRows) {
      const Number count = counters.of(row.conversion);
      if (count == 0) continue;
      run.files.writeText(kReportFileNumber, row.countLabel);
      run.files.writeNumber(kReportFileNumber, count);
      run.files.endLine(kReportFileNumber);
    }
  }
  emptyLine(run);
  writeLine(run, kRuleLine);

  const EnhancementFlags& flags = run.analysis.enhancements;
  // The heading appears once for either flag, and the bullets below repeat the same two tests.
  if (flags.lineStatementSeen || flags.highCharCodeSeen) {
    emptyLine(run);
    writeLine(run, kEnhancementsHeading);
    emptyLine(run);
  }
  if (flags.lineStatementSeen) writeLine(run, Text(kEnhancementBullet) + Text(kVorset));
  if (flags.highCharCodeSeen) writeLine(run, Text(kEnhancementBullet) + Text(kZeltra));
  if (!run.analysis.precisionDeclared) {
    emptyLine(run);
    writeLine(run, kPrecisionNote);
  }
}

}  // namespace rivlet
