#pragma once

#include "analysis/conversion_counters.h"
#include "analysis/enhancement_detection.h"
#include "analysis/investigation_list.h"
#include "analysis/keyword_scan.h"
#include "analysis/work_line.h"
#include "primitives/console.h"
#include "table/address_table.h"

namespace rivlet {

struct LineContext;

/// A conversion rewrites `line.statement` in place. It may move the text in front of its
/// keyword to `line.converted` (never changing what that held), raises its count on success
/// and calls `noteFailure` on failure.
using Conversion = void (*)(LineContext& context);

/// The conversions in effect; one left empty leaves its pieces as they are.
struct ConversionSet {
  Conversion printAt = nullptr;
  Conversion poke = nullptr;
  Conversion peek = nullptr;
  Conversion himem = nullptr;
  Conversion call = nullptr;
};

/// The parts of the run that the analysis of a line and the conversions work on.
struct LineContext {
  WorkLine& line;
  ConversionCounters& counters;
  InvestigationList& investigations;
  EnhancementFlags& enhancements;
  AddressTable& table;
  /// Set once NEC100.DAT has been found missing; while set, no address is looked up.
  bool& tableMissing;
  Console& console;
  Whole& checkpoint;
  Whole progressRow;
  ConversionSet conversions;
  /// Where the dispatch keywords stand in the line; kept for its storage.
  KeywordMatches keywordMatches{};
  /// The block the lines come from, when the reading loop has marked it.
  KeywordPlaces keywordPlaces{};
  /// Where a conversion builds its new statement before swapping it in; kept between pieces so
  /// that its storage is reused.
  Text scratch{};
};

}  // namespace rivlet
