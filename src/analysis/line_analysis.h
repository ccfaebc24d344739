#pragma once

#include <string>
#include <vector>

#include "analysis/conversion_counters.h"
#include "analysis/enhancement_detection.h"
#include "analysis/investigation_list.h"
#include "analysis/work_line.h"
#include "conversions/program_text.h"
#include "primitives/console.h"
#include "scan/keyword_scanner.h"
#include "table/address_table.h"

namespace rivlet {

/// The storage the dispatch reuses from piece to piece; nothing in it outlives a piece.
struct DispatchStorage {
  /// The piece once a conversion has rewritten it, as the conversions have left it so far.
  ProgramText statement;
  /// Where a conversion writes its new statement before it takes the statement's place.
  ProgramText scratch;
  /// The places of the rewritten statement, searched again after each conversion.
  std::vector<KeywordPlace> places;
};

/// What the analysis of the source's lines builds up over the run (the counts, the enhancement
/// signs, the report's investigation section), what it consults (the table, the console), the
/// run's checkpoint it sets, and the storage it reuses from line to line.
struct LineAnalysis {
  LineAnalysis(TextFiles& files, int reportNumber, std::string tableName, Console& runConsole,
               Whole& runCheckpoint)
      : investigations(files, reportNumber),
        table(files, std::move(tableName)),
        console(runConsole),
        checkpoint(runCheckpoint) {}

  ConversionCounters counters;
  EnhancementFlags enhancements;
  /// Some line's code declares a type (DEFDBL, DEFSNG): the NEC then keeps the precision the
  /// program chose.
  bool precisionDeclared = false;
  InvestigationList investigations;
  /// Knows, among its pairs, whether NEC100.DAT is missing; only the trap and the table itself
  /// mark it so.
  AddressTable table;
  Console& console;
  Whole& checkpoint;

  WorkLine line;
  DispatchStorage dispatch;
};

}  // namespace rivlet
