#pragma once

#include "run/conversion_run.h"

namespace rivlet {

/// The title line, the "Date/Time: " line and the table the run reads.
void writeReportHeader(ConversionRun& run);
/// What the header says of the source's form (a tokenized program), then an empty line.
void endReportHeader(ConversionRun& run);
/// The counts that are not 0, the rule line and the enhancement programs needed.
void writeReportSummary(ConversionRun& run);

/// The report's name: the target up to the first "." of its file-name part, then ".RPT".
/// A dot in a directory name never cuts, so the report stays beside the target.
Text reportNameFor(std::string_view targetName);

}  // namespace rivlet
