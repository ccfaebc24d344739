#include "run/fatal_error_trap.h"

#include <string>

#include "run/conversion_run.h"
#include "run/messages.h"
#include "run/run.h"

namespace rivlet {

namespace {

constexpr Whole kTableCheckCheckpoint = 15;
constexpr Whole kSourceNameCheckpoint = 20;
constexpr Whole kTargetNameCheckpoint = 30;
constexpr Whole kSourceOpenCheckpoint = 40;
constexpr Whole kTargetOpenCheckpoint = 50;

}  // namespace

bool FatalErrorTrap::resumes(const Fault& fault) {
  if (fault.code() != fault_code::kFileNotFound || run_.checkpoint == kSourceOpenCheckpoint) {
    return false;
  }
  if (run_.checkpoint == kTableCheckCheckpoint) {
    run_.console.printLine(kTableWarning1);
    run_.console.printLine(kTableWarning2);
    run_.console.consoleEndLine();
  }
  run_.tableMissing = true;
  return true;
}

RunEnd FatalErrorTrap::handle(const Fault& fault) {
  const Whole checkpoint = run_.checkpoint;
  const int code = fault.code();
  if (code == fault_code::kIllegalArgument &&
      (checkpoint == kSourceNameCheckpoint || checkpoint == kTargetNameCheckpoint)) {
    run_.console.printLine(kTwoFilenames);
    showUsage(run_);
    return RunEnd::kAborted;
  }
  if (checkpoint == kSourceOpenCheckpoint) {
    return abortWith(code == fault_code::kFileNotFound ? kFileNotFound : kInvalidFilename,
                     run_.sourceName);
  }
  if (checkpoint == kTargetOpenCheckpoint) return abortWith(kInvalidFilename, run_.targetName);
  return fatalMessage(code);
}

RunEnd FatalErrorTrap::handle(const LineRejection& rejection) {
  Console& console = run_.console;
  console.consoleEndLine();
  console.printLine(rejection.line());
  console.consoleWrite(kDirectStatement);
  console.consoleWrite(run_.sourceName);
  console.printLine(kNonBasic);
  return abortEnd();
}

RunEnd FatalErrorTrap::abortEnd() {
  run_.console.printLine(kConversionAborted);
  return RunEnd::kAborted;
}

RunEnd FatalErrorTrap::abortWith(std::string_view message, std::string_view name) {
  run_.console.consoleWrite(message);
  run_.console.printLine(name);
  return abortEnd();
}

RunEnd FatalErrorTrap::fatalMessage(int code) {
  Console& console = run_.console;
  console.consoleEndLine();
  console.consoleWrite(kFatalError);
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
