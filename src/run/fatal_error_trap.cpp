/*
 * Turns whatever stopped a step of the run into console text and an exit status, judged by the
 * fault's code and by `run_.checkpoint`. An opening that may go on asks `resumes` first; when that
 * returns false the fault is thrown on and reaches `handle`. The checkpoint is read at the moment
 * of the call, so a step has to set its own before the work that may fail, or the wrong message
 * and number are shown. Nothing is closed or discarded here.
 */
#include "run/fatal_error_trap.h"

#include <cstring>
#include <string>

#include "run/checkpoints.h"
#include "run/conversion_run.h"
#include "run/messages.h"
#include "run/run.h"

namespace rivlet {

bool FatalErrorTrap::resumes(const Fault& fault) {
  const bool tableCheck = run_.checkpoint == checkpoints::kTableCheck;
  // Beside the program the table's folder is there; a name through a file is no table either.
  const bool missing = fault.code() == fault_code::kFileNotFound ||
                       (tableCheck && fault.code() == fault_code::kPathNotFound);
  if (!missing || run_.checkpoint == checkpoints::kSourceOpen) return false;
  // Only the start-up check warns; a missing file at a later checkpoint marks the table missing
  // without a word. The list printed is `tableSearch.looked`, so a place must be added there
  // before it is tried.
  if (tableCheck) showTableWarnings();
  run_.analysis.table.markMissing();
  return true;
}

void FatalErrorTrap::showTableWarnings() {
  Console& console = run_.console;
  console.printLine(kTableWarning1);
  console.printLine(kTableWarning2);
  console.consoleWrite(kTableLookedFor);
  std::string places;
  for (const std::string& place : run_.tableSearch.looked) {
    if (!places.empty()) places += kPlaceSeparator;
    places += place;
  }
  console.printLine(places);
  console.consoleEndLine();
}

void FatalErrorTrap::showReason(const Fault& fault) {
  // A missing file is left out because the callers' own text or code already tells it.
  if (fault.systemError() == 0 || fault.fileName().empty() ||
      fault.code() == fault_code::kFileNotFound) {
    return;
  }
  run_.console.consoleWrite(fault.fileName());
  run_.console.consoleWrite(kReasonSeparator);
  run_.console.printLine(std::strerror(fault.systemError()));
}

RunEnd FatalErrorTrap::handle(const Fault& fault) {
  const Whole checkpoint = run_.checkpoint;
  const int code = fault.code();
  // A command tail without a blank, such as `A.BA` alone, ends here. It returns directly, so the
  // usage text is not followed by the abort line.
  if (code == fault_code::kIllegalArgument &&
      (checkpoint == checkpoints::kSourceName || checkpoint == checkpoints::kTargetName)) {
    run_.console.printLine(kTwoFilenames);
    showUsage(run_);
    return RunEnd::kAborted;
  }
  if (checkpoint == checkpoints::kSourceOpen) {
    showReason(fault);
    return abortWith(code == fault_code::kFileNotFound ? kFileNotFound : kInvalidFilename,
                     run_.names.source);
  }
  if (checkpoint == checkpoints::kTargetOpen) {
    showReason(fault);
    return abortWith(kInvalidFilename, run_.names.target);
  }
  return fatalMessage(fault);
}

RunEnd FatalErrorTrap::handle(const LineRejection& rejection) {
  Console& console = run_.console;
  console.consoleEndLine();
  console.printFileLine(rejection.line());
  console.consoleWrite(kDirectStatement);
  console.consoleWrite(run_.names.source);
  console.printLine(kNonBasic);
  return abortEnd();
}

// Laid out as the direct-statement abort, without the line: it would flood the console.
RunEnd FatalErrorTrap::handle(const SourceLineTooLong&) {
  Console& console = run_.console;
  console.consoleEndLine();
  console.consoleWrite(kLineTooLong);
  console.consoleWrite(run_.names.source);
  console.printLine(kNonBasic);
  return abortEnd();
}

// Because the status is not `kCompleted`, `commonEnd` abandons the open files and an old target
// stays as it was.
RunEnd FatalErrorTrap::abortEnd() {
  run_.console.printLine(kConversionAborted);
  return RunEnd::kAborted;
}

RunEnd FatalErrorTrap::abortWith(std::string_view message, std::string_view name) {
  run_.console.consoleWrite(message);
  run_.console.printLine(name);
  return abortEnd();
}

// For ends that have no `Fault` at hand, such as running out of memory.
RunEnd FatalErrorTrap::fatalMessage(int code) { return fatalMessage(Fault(code)); }

RunEnd FatalErrorTrap::fatalMessage(const Fault& fault) {
  const int code = fault.code();
  Console& console = run_.console;
  console.consoleEndLine();
  // On a line of its own, also where the progress row stood.
  showReason(fault);
  console.consoleWrite(kFatalError);
  // Checkpoint first, then code: a fault with code 61 while the header is written reads `70/61`.
  console.consoleWrite(std::to_string(run_.checkpoint));
  console.consoleWrite("/");
  console.printLine(std::to_string(code));
  console.printLine(kReportThis);
  showContacts(run_);
  console.consoleEndLine();
  console.printLine(kPleaseInclude);
  console.consoleEndLine();
  return RunEnd::kFatal;
}

}  // namespace rivlet
