#pragma once

#include "analysis/conversion_counters.h"
#include "analysis/enhancement_detection.h"
#include "analysis/investigation_list.h"
#include "analysis/line_keywords.h"
#include "analysis/work_line.h"
#include "primitives/console.h"
#include "table/address_table.h"

namespace rivlet {

/// The parts of the run that the analysis of a line works on; the conversions see none of
/// them but the table.
struct LineContext {
  WorkLine& line;
  ConversionCounters& counters;
  InvestigationList& investigations;
  EnhancementFlags& enhancements;
  AddressTable& table;
  Console& console;
  Whole& checkpoint;
  /// Where a conversion writes its new statement before it takes the statement's place; kept
  /// so that its storage is reused.
  StatementText scratch{};
  /// The places of the rewritten statement, searched again after each conversion; kept for
  /// its storage.
  std::vector<KeywordPlace> statementPlaces{};
};

}  // namespace rivlet
