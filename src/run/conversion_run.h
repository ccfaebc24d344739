#pragma once

#include <string>
#include <vector>

#include "analysis/conversion_counters.h"
#include "analysis/enhancement_detection.h"
#include "analysis/investigation_list.h"
#include "analysis/line_context.h"
#include "analysis/line_keywords.h"
#include "analysis/work_line.h"
#include "primitives/console.h"
#include "primitives/platform.h"
#include "primitives/text_files.h"
#include "run/checkpoints.h"
#include "run/fatal_error_trap.h"
#include "table/address_table.h"

namespace rivlet {

/// What a run is started with: the system boundary and the program's arguments.
struct Platform {
  FileSystem& fileSystem;
  ConsoleDevice& consoleDevice;
  Clock& clock;
  KeyInput& keyInput;
  std::vector<std::string> arguments;  // without the program's own name
  /// Where NEC100.DAT may be, in search order; the first that exists is read. In the real
  /// program: the file RIVLET_TABLE names alone, or beside the program, then the installed one.
  std::vector<std::string> tablePlaces = {std::string(kTableFileName)};
};

inline constexpr int kSourceFileNumber = 1;
inline constexpr int kTableCheckFileNumber = 1;
inline constexpr int kTargetFileNumber = 2;
inline constexpr int kReportFileNumber = 3;

/// The run's state, one per process, from start-up to the end.
struct ConversionRun {
  explicit ConversionRun(const Platform& platform);
  ConversionRun(const ConversionRun&) = delete;
  ConversionRun& operator=(const ConversionRun&) = delete;

  const Platform& platform;
  Console console;
  TextFiles files;

  Text commandTail;
  Text sourceName;
  Text targetName;
  Text reportName;
  /// The source is a program as the machine stores it, converted as its LIST shows it.
  bool readAsTokenized = false;
  Whole progressRow = 0;
  ConversionCounters counters;
  EnhancementFlags enhancements;
  WorkLine workLine;
  Whole checkpoint = checkpoints::kStartUp;
  FatalErrorTrap trap;
  InvestigationList investigations;
  /// Knows, among its pairs, whether NEC100.DAT is missing; only the trap and the table
  /// itself mark it so.
  AddressTable table;
  /// The table places looked at, up to the one in use: none of them may become an output.
  std::vector<std::string> tablePlacesLooked;
  /// The place the table is read from; empty when the start-up check found none.
  std::string tableInUse;
  LineContext lineContext;
  /// The keyword places of the source's lines, found once for each filling of the read buffer.
  BlockPlaces sourcePlaces;
};

}  // namespace rivlet
