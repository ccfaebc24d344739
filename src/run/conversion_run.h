#pragma once

#include <string>
#include <vector>

#include "analysis/line_analysis.h"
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

/// The names the run works with, as taken from the command line.
struct RunNames {
  /// The arguments joined with single blanks.
  Text commandTail;
  Text source;
  Text target;
  /// Derived from the target's.
  Text report;
};

/// Where the start-up check looked for NEC100.DAT and what it found.
struct TableSearch {
  /// The places looked at, up to the one in use: none of them may become an output.
  std::vector<std::string> looked;
  /// The place the table is read from; empty when the start-up check found none.
  std::string inUse;
};

/// The run's state, one per process, from start-up to the end.
struct ConversionRun {
  explicit ConversionRun(const Platform& platform);
  ConversionRun(const ConversionRun&) = delete;
  ConversionRun& operator=(const ConversionRun&) = delete;

  const Platform& platform;
  Console console;
  TextFiles files;
  RunNames names;
  TableSearch tableSearch;
  /// The source is a program as the machine stores it, converted as its LIST shows it.
  bool readAsTokenized = false;
  Whole progressRow = 0;
  Whole checkpoint = checkpoints::kStartUp;
  FatalErrorTrap trap;
  /// The counts, the enhancement signs, the report's investigation section and the table.
  LineAnalysis analysis;
};

}  // namespace rivlet
