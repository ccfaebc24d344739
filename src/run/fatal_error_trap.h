#pragma once

#include <exception>
#include <string_view>

#include "analysis/run_stop.h"
#include "primitives/fault.h"

namespace rivlet {

struct ConversionRun;

/// How a run ended; the process's exit status.
enum class RunEnd : int {
  kCompleted = 0,  // a finished conversion, or the usage text for an empty command line
  kAborted = 1,    // "<conversion aborted>", or a command line with one name
  kFatal = 2,      // "**FATAL INTERNAL ERROR: "
};

/// A source line longer than a text file lets one be: the listing is probably not BASIC.
class SourceLineTooLong : public std::exception {
 public:
  const char* what() const noexcept override { return "source line too long"; }
};

/// The one handler of every fault of the run. It decides by the fault code and the run's
/// checkpoint: go on (a missing file at the few places that allow it), show the usage text,
/// take the abort end, or print the fatal-error message. It only writes to the console.
class FatalErrorTrap final {
 public:
  explicit FatalErrorTrap(ConversionRun& run) : run_(run) {}

  /// The places that may go on after a fault ask here: fault 53 anywhere but at the opening
  /// of the source marks the table missing (with the warning at the start-up check) and goes
  /// on.
  bool resumes(const Fault& fault);

  /// Everything that does not go on; prints what the trap prints and gives the run's end.
  /// The common end (closing the files, the prompt) is the caller's.
  RunEnd handle(const Fault& fault);
  RunEnd handle(const LineRejection& rejection);
  RunEnd handle(const SourceLineTooLong& stop);
  /// A conversion has shown its message already: the abort end alone.
  RunEnd abortEnd();
  /// Prints `message` as a line and takes the abort end.
  RunEnd abortWith(std::string_view message, std::string_view name);
  /// The fatal-error message with the run's checkpoint and `code`.
  RunEnd fatalMessage(int code);
  /// The same for `fault`, with the system's reason for it when it has one.
  RunEnd fatalMessage(const Fault& fault);

 private:
  /// The file's name, ": " and the system's reason, as one line, for a fault that a failed
  /// call on a named file raised; nothing for any other, nor for a file that is not found.
  void showReason(const Fault& fault);
  void showTableWarnings();

  ConversionRun& run_;
};

}  // namespace rivlet
