/*
 * Builds a platform from in-memory fakes, hands it to the real `runConversion` and gathers what
 * the run left behind.
 */
#include "support/in_memory_run.h"

#include "run/run.h"

namespace rivlet {

InMemoryOutcome runInMemory(MemoryFileSystem& files, const std::vector<std::string>& arguments,
                            FixedClock clock, InMemoryStreams streams) {
  // Console and keys live only for this call, so their results are copied or moved out after the
  // run; `files` stays with the caller, who can inspect it afterwards.
  MemoryConsoleDevice console(streams.terminalOutput);
  EndedKeyInput keys(streams.terminalInput);
  const Platform platform{files, console, clock, keys, arguments};
  InMemoryOutcome outcome;
  outcome.exitStatus = runConversion(platform);
  outcome.console = std::move(console.text);
  outcome.waits = keys.waits;
  return outcome;
}

InMemoryConversion convertInMemory(const std::string& listing,
                                   const std::optional<std::string>& table) {
  MemoryFileSystem files;
  files.add("SOURCE.BA", listing);
  // Without a table the file does not exist at all, which differs from an empty one.
  if (table) files.add("NEC100.DAT", *table);
  InMemoryConversion result;
  result.outcome = runInMemory(files, {"SOURCE.BA", "TARGET.BA"});
  result.target = files.contents("TARGET.BA");
  result.report = files.contents("TARGET.RPT");
  return result;
}

}  // namespace rivlet
