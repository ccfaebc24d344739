#include "run/report.h"

#include <array>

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
  const auto dot = targetName.find('.', nameStart);
  Text name(targetName.substr(0, dot == std::string_view::npos ? targetName.size() : dot));
  name += kReportExtension;
  return name;
}

void writeReportHeader(ConversionRun& run) {
  Text title(kTitleText);
  title += kReportTitleMiddle;
  title += run.sourceName;
  title += kReportTitleTo;
  title += run.targetName;
  writeLine(run, title);
  const LocalTime now = readClock(run.platform.clock);
  Text stamp(kDateTimeLabel);
  stamp += dateText(now);
  stamp += ' ';
  stamp += timeText(now);
  writeLine(run, stamp);
  Text table(kAddressTableLabel);
  table += run.tableInUse.empty() ? kNoTable : std::string_view(run.tableInUse);
  writeLine(run, table);
}

void endReportHeader(ConversionRun& run) {
  if (run.readAsTokenized) writeLine(run, kTokenizedNote);
  emptyLine(run);
}

void writeReportSummary(ConversionRun& run) {
  const ConversionCounters& c = run.counters;
  struct CountLine {
    std::string_view label;
    Number count;
  };
  // The report lists the counts in this order, which is not the order of the fields.
  const std::array<CountLine, 5> countLines = {{
      {kPrintAtCountLabel, c.printAtCount},
      {kHimemCountLabel, c.himemCount},
      {kCallCountLabel, c.callCount},
      {kPokeCountLabel, c.pokeCount},
      {kPeekCountLabel, c.peekCount},
  }};
  bool anyCount = false;
  for (const CountLine& line : countLines) anyCount = anyCount || line.count != 0;
  if (anyCount) {
    emptyLine(run);
    writeLine(run, kRuleLine);
    emptyLine(run);
    for (const CountLine& line : countLines) {
      if (line.count == 0) continue;
      run.files.writeText(kReportFileNumber, line.label);
      run.files.writeNumber(kReportFileNumber, line.count);
      run.files.endLine(kReportFileNumber);
    }
  }
  emptyLine(run);
  writeLine(run, kRuleLine);

  const EnhancementFlags& flags = run.enhancements;
  if (flags.lineStatementSeen || flags.highCharCodeSeen) {
    emptyLine(run);
    writeLine(run, kEnhancementsHeading);
    emptyLine(run);
  }
  if (flags.lineStatementSeen) writeLine(run, Text(kEnhancementBullet) + Text(kVorset));
  if (flags.highCharCodeSeen) writeLine(run, Text(kEnhancementBullet) + Text(kZeltra));
}

}  // namespace rivlet
