#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/memory_platform.h"

namespace rivlet {

/// What a whole run left behind.
struct InMemoryOutcome {
  std::string console;
  int exitStatus = 0;
  int waits = 0;  // how often the run waited for Enter
};

/// Whether standard output and standard input are terminals, as when a person runs the program.
struct InMemoryStreams {
  bool terminalOutput = true;
  bool terminalInput = true;
};

/// Runs a whole conversion on a file system in memory, through the same code as the program:
/// only the files, the console, the clock and standard input are fakes.
InMemoryOutcome runInMemory(MemoryFileSystem& files, const std::vector<std::string>& arguments,
                            FixedClock clock = FixedClock(), InMemoryStreams streams = {});

/// A conversion of `listing` (as SOURCE.BA) to TARGET.BA, with NEC100.DAT when `table` is given.
struct InMemoryConversion {
  InMemoryOutcome outcome;
  std::optional<std::string> target;  // TARGET.BA
  std::optional<std::string> report;  // TARGET.RPT
};
InMemoryConversion convertInMemory(const std::string& listing,
                                   const std::optional<std::string>& table);

}  // namespace rivlet
