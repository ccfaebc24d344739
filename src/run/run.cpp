#include "run/run.h"

#include <algorithm>
#include <new>

#include "analysis/line_intake.h"
#include "analysis/tokenized_program.h"
#include "primitives/command_tail.h"
#include "primitives/same_file.h"
#include "run/checkpoints.h"
#include "run/messages.h"
#include "run/report.h"
#include "run/settings.h"

namespace rivlet {

ConversionRun::ConversionRun(const Platform& p)
    : platform(p),
      console(p.consoleDevice, p.clock),
      files(p.fileSystem),
      trap(*this),
      // The first place until the start-up check finds the one in use.
      analysis(files, kReportFileNumber,
               p.tablePlaces.empty() ? std::string(kTableFileName) : p.tablePlaces.front(),
               console, checkpoint) {}

namespace {

// Opening a file at one of the places where a file that is not found lets the run go on.
template <typename Open>
void openResumable(ConversionRun& run, Open open) {
  try {
    open();
  } catch (const Fault& fault) {
    if (!run.trap.resumes(fault)) throw;
  }
}

// The message and the name as one line; the abort end follows.
[[noreturn]] void refuse(ConversionRun& run, std::string_view message, const Text& name) {
  run.console.consoleWrite(message);
  run.console.printLine(name);
  throw ConversionAbort();
}

// Two names of which neither exists yet, in a folder that ignores case: the same path but for
// letter case (a new target «B.rpt» is its own report «B.RPT» there, and the report, renamed
// last, would take its place).
bool sameNewFileButCase(FileSystem& fs, const Text& one, const Text& other) {
  const std::string a = fs.absolutePath(one);
  const std::string b = fs.absolutePath(other);
  if (a.size() != b.size() || !std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return upperCase(x) == upperCase(y);
      })) {
    return false;
  }
  const auto slash = a.rfind('/');
  return fs.foldsCase(slash == 0 || slash == std::string::npos ? "/" : a.substr(0, slash));
}

// A command line that would destroy the source or mix the report into the target is refused
// before anything is created or emptied.
void refuseOverlappingFiles(ConversionRun& run) {
  FileSystem& fs = run.platform.fileSystem;
  if (sameFile(fs, run.names.source, run.names.target)) refuse(run, kTargetIsSource, run.names.target);
  if (sameFile(fs, run.names.source, run.names.report)) refuse(run, kReportIsSource, run.names.report);
  const bool sameReport = sameFile(fs, run.names.report, run.names.target) ||
                          (!fs.identify(run.names.target) &&
                           sameNewFileButCase(fs, run.names.report, run.names.target));
  if (sameReport) refuse(run, kReportIsTarget, run.names.report);
}

// The table is the user's own data and never an output, also while it is missing: then its
// own name, by any linked folder, is refused. Every place looked at is guarded, not only the
// one in use: a file made at an earlier place would be taken for the table by the next run.
bool namesATable(ConversionRun& run, const Text& name) {
  FileSystem& fs = run.platform.fileSystem;
  return std::ranges::any_of(run.tableSearch.looked,
                             [&](const std::string& table) { return sameFile(fs, name, table); });
}

void refuseOutputsOnTheTable(ConversionRun& run) {
  if (namesATable(run, run.names.target)) refuse(run, kTargetIsTable, run.names.target);
  if (namesATable(run, run.names.report)) refuse(run, kReportIsTable, run.names.report);
}

// A program saved off the machine may be its only copy. Told by the source's own test; a
// file that cannot be read is left to its opening.
bool isStoredProgram(ConversionRun& run, const Text& name) {
  FileSystem& fs = run.platform.fileSystem;
  if (fs.nameKind(name) != NameKind::kRegularFile) return false;
  try {
    const auto input = fs.openRead(name, ReadableKinds::kRegularOnly);
    std::string bytes(kLargestTokenizedProgram + 1, '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
      const std::size_t got = input->read(bytes.data() + filled, bytes.size() - filled);
      if (got == 0) break;
      filled += got;
    }
    bytes.resize(filled);
    return listTokenizedProgram(bytes).has_value();
  } catch (const Fault&) {
    return false;
  }
}

void refuseStoredPrograms(ConversionRun& run) {
  if (isStoredProgram(run, run.names.target)) {
    refuse(run, kTargetIsStoredProgram, run.names.target);
  }
  if (isStoredProgram(run, run.names.report)) {
    refuse(run, kReportIsStoredProgram, run.names.report);
  }
}

// The first place where something exists is the table, whatever it is: a folder or a pipe
// there is refused at its opening rather than passed over for the next place.
void findTable(ConversionRun& run) {
  run.checkpoint = checkpoints::kTableCheck;
  FileSystem& fs = run.platform.fileSystem;
  for (const std::string& place : run.platform.tablePlaces) {
    run.tableSearch.looked.push_back(place);
    bool exists = false;
    try {
      exists = fs.hasStatus(place);
    } catch (const Fault& fault) {
      throw fault.on(place);
    }
    if (!exists) continue;
    openResumable(run, [&] {
      run.files.openForReading(place, kTableCheckFileNumber, ReadableKinds::kRegularOnly);
      // Saved by an editor as UTF-16, every line would read as pairs of 0 and 0, silently.
      const std::string_view start = run.files.peekStart(kTableCheckFileNumber, 2);
      if (start == "\xFF\xFE" || start == "\xFE\xFF") {
        run.console.printLine(kTableIsUtf16);
        throw ConversionAbort();
      }
      run.files.closeFile(kTableCheckFileNumber);
      run.tableSearch.inUse = place;
      run.analysis.table.readFrom(place);
    });
    return;
  }
  run.trap.resumes(Fault(fault_code::kFileNotFound));
}

// Opening would create a file through a link that leads nowhere, or find a folder, or an empty
// name would be taken as missing and the run go on as without a table.
void refuseNamesThatCannotBeFiles(ConversionRun& run) {
  FileSystem& fs = run.platform.fileSystem;
  const NameKind target = fs.nameKind(run.names.target);
  if (run.names.target.empty() || target == NameKind::kDirectory || target == NameKind::kBrokenLink) {
    refuse(run, kInvalidFilename, run.names.target);
  }
  if (fs.nameKind(run.names.report) == NameKind::kBrokenLink) {
    refuse(run, kInvalidFilename, run.names.report);
  }
}

void printBanner(ConversionRun& run) {
  run.console.consoleWrite(kTitleText);
  run.console.printLine(kBannerTail);
  run.console.printLine(settings::kNoticeLine);
  run.console.consoleEndLine();
}

// Two arguments are the two names exactly as the shell passed them, blanks and all; any other
// number of arguments is joined and cut at its first blank.
void takeFileNames(ConversionRun& run) {
  const std::vector<std::string>& arguments = run.platform.arguments;
  run.checkpoint = checkpoints::kSourceName;
  if (arguments.size() == 2) {
    run.names.source = arguments[0];
    run.checkpoint = checkpoints::kTargetName;
    run.names.target = arguments[1];
  } else {
    const Whole blank = findText(run.names.commandTail, " ");
    if (blank == 0) throw Fault(fault_code::kIllegalArgument);
    run.names.source = leftText(run.names.commandTail, blank - 1);
    run.checkpoint = checkpoints::kTargetName;
    run.names.target = rightText(run.names.commandTail, static_cast<Whole>(run.names.commandTail.size()) - blank);
  }
  run.checkpoint = checkpoints::kReportName;
  run.names.report = reportNameFor(run.names.target);
}

// "--help", "-h" or "--version" alone is answered as a command-line tool answers it: at once,
// with status 0, without looking for the table and without the closing prompt, so that a
// script or a package check can ask.
bool answerInformationRequest(ConversionRun& run) {
  const std::vector<std::string>& arguments = run.platform.arguments;
  if (arguments.size() != 1) return false;
  const std::string_view request = arguments[0];
  if (request == kVersionOption) {
    run.console.printLine(kVersionLine);
  } else if (request == kHelpOption || request == kShortHelpOption) {
    printBanner(run);
    showUsage(run);
  } else {
    return false;
  }
  run.console.flush();
  return true;
}

// On a terminal "=done=" takes the place of the last line number; anywhere else no number was
// written, and it stands on a line of its own.
void showDone(ConversionRun& run) {
  if (run.console.showsProgress()) run.console.consoleMoveTo(run.progressRow, 1);
  run.console.printLine(kDone);
}

// Only a person at a terminal can answer the prompt. Read from a file or a pipe, it would take
// a byte meant for whoever reads next, and a pipe left open would never answer.
void closingPrompt(ConversionRun& run) {
  if (!run.platform.keyInput.interactive()) return;
  run.console.consoleEndLine();
  run.console.consoleWrite(kPressEnter);
  run.console.flush();
  run.platform.keyInput.waitForKey();
}

// The source's next line, if one is left; a line too long to hold ends the run as not BASIC.
bool nextSourceLine(ConversionRun& run, std::string_view& line) {
  try {
    return run.files.readLineViewIfAny(kSourceFileNumber, line);
  } catch (const LineTooLong&) {
    throw SourceLineTooLong();
  }
}

void convertSource(ConversionRun& run) {
  // The keyword places of the source's lines, found once for each filling of the read buffer;
  // they point into it, so they go with the loop.
  BlockPlaces places;
  // The view into the read buffer lasts until the next read, past the writing of the line.
  std::string_view source;
  std::uint64_t scannedFills = 0;
  while (nextSourceLine(run, source)) {
    // The keywords of a whole buffer are found at once, for each filling of it: against a scan
    // of each line on its own, about 10 % off the time of converting the 1,000,000-line
    // benchmark listing (farm-bench, paired runs).
    const std::uint64_t fills = run.files.readBufferFills(kSourceFileNumber);
    if (fills != scannedFills) {
      places.scanBlock(run.files.readBuffer(kSourceFileNumber));
      scannedFills = fills;
    }
    const std::string_view converted =
        analyseLine(run.analysis, source, places.placesOf(source));
    run.files.writeLine(kTargetFileNumber, converted);
  }
}

// A tokenized program is small and listed whole, its lines scanned one by one.
void convertListing(ConversionRun& run, const std::vector<Text>& listing) {
  BlockPlaces places;
  for (const Text& line : listing) {
    const std::string_view converted = analyseLine(run.analysis, line, places.placesOf(line));
    run.files.writeLine(kTargetFileNumber, converted);
  }
}

RunEnd runSteps(ConversionRun& run) {
  run.checkpoint = checkpoints::kTrapReady;
  printBanner(run);
  run.names.commandTail = commandTail(run.platform.arguments);
  if (run.names.commandTail.empty()) {
    showUsage(run);
    return RunEnd::kCompleted;
  }

  findTable(run);

  takeFileNames(run);

  run.checkpoint = checkpoints::kSourceOpen;
  run.files.openForReading(run.names.source, kSourceFileNumber);
  refuseOverlappingFiles(run);
  refuseOutputsOnTheTable(run);
  refuseStoredPrograms(run);
  refuseNamesThatCannotBeFiles(run);
  run.checkpoint = checkpoints::kTargetOpen;
  openResumable(run, [&] { run.files.openForWriting(run.names.target, kTargetFileNumber); });
  run.checkpoint = checkpoints::kReportOpen;
  try {
    openResumable(run, [&] { run.files.openForWriting(run.names.report, kReportFileNumber); });
  } catch (...) {
    // A run that cannot write its report writes nothing: the old target stays as it was.
    run.files.discardFile(kTargetFileNumber);
    throw;
  }

  run.checkpoint = checkpoints::kHeader;
  run.console.consoleWrite(kOriginalLabel);
  run.console.printLine(run.names.source);
  run.console.consoleWrite(kCreatingLabel);
  run.console.consoleWrite(run.names.target);
  run.console.consoleWrite(", ");
  run.console.printLine(run.names.report);
  writeReportHeader(run);
  // The form is told by the file's bytes before any is read as text: a tokenized file may hold
  // 0x1A, CR and LF in its pointers and line numbers. A read that fails here leaves the report
  // with its title and Date/Time.
  const auto listing =
      listTokenizedProgram(run.files.peekStart(kSourceFileNumber, kLargestTokenizedProgram + 1));
  run.readAsTokenized = listing.has_value();
  endReportHeader(run);

  if (listing) {
    convertListing(run, *listing);
  } else {
    convertSource(run);
  }
  // A full disk shows before the summary, under the last line's checkpoint, as it would
  // without the buffer: the report then ends without a summary, and "=done=" never shows.
  run.files.flush(kTargetFileNumber);

  writeReportSummary(run);
  run.files.flush(kReportFileNumber);
  showDone(run);
  return RunEnd::kCompleted;
}

// A run that reached "=done=" puts its target and report in place together, a failure to do so
// shown with the fatal-error message; any other run leaves the old files as they were. Then
// the closing prompt, where someone can press Enter.
RunEnd commonEnd(ConversionRun& run, RunEnd end) {
  if (end == RunEnd::kCompleted) {
    try {
      run.files.closeTogether({kTargetFileNumber, kReportFileNumber});
    } catch (const Fault& fault) {
      end = run.trap.fatalMessage(fault);
    }
  }
  run.files.abandonAll();
  closingPrompt(run);
  run.console.flush();
  return end;
}

}  // namespace

void showContacts(ConversionRun& run) {
  Console& console = run.console;
  console.consoleEndLine();
  auto contact = [&](std::string_view label, std::string_view address) {
    console.consoleWrite(label);
    console.consoleWrite(repeatChar(kContactLabelWidth - static_cast<Whole>(label.size()), ' '));
    console.tabTo(kContactColumn);
    console.printLine(address);
  };
  contact(kWebSiteLabel, settings::kWebSite);
  contact(kEMailLabel, settings::kEMail);
}

void showUsage(ConversionRun& run) {
  for (const std::string_view line : kUsageLines) run.console.printLine(line);
  showContacts(run);
}

int runConversion(const Platform& platform) {
  ConversionRun run(platform);
  if (answerInformationRequest(run)) return static_cast<int>(RunEnd::kCompleted);
  RunEnd end = RunEnd::kCompleted;
  try {
    end = runSteps(run);
  } catch (const Fault& fault) {
    end = run.trap.handle(fault);
  } catch (const LineRejection& rejection) {
    end = run.trap.handle(rejection);
  } catch (const SourceLineTooLong& stop) {
    end = run.trap.handle(stop);
  } catch (const ConversionAbort&) {
    end = run.trap.abortEnd();
  } catch (const std::bad_alloc&) {
    end = run.trap.fatalMessage(fault_code::kOutOfMemory);
  } catch (...) {
    end = run.trap.fatalMessage(fault_code::kInternal);
  }
  return static_cast<int>(commonEnd(run, end));
}

}  // namespace rivlet
