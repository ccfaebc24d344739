// libFuzzer target: whole runs in memory, as a user can start them, on files that fail.
//
// Input layout:
//   byte 0      the command line, one of kCommandLines (the byte modulo their number)
//   byte 1      fault bits: kTablePresent, kTargetCapacity, kReportCapacity, kTargetFailsOnClose,
//               kReportFailsOnClose, kOldFiles, kReportRefused, kClockFails
//   byte 2      more fault bits: kTableSpecial, kTableRefused, kTargetNotFound, kReportNotFound,
//               kSourceRefused, kTableDirectory, kTableGoneOrRefusedLater, kNoTerminal
//   bytes 3, 4  a capacity in units of 16 bytes (little-endian), for the capacity bits
//   the rest    with kTablePresent: the table, "\0\0", the listing (no "\0\0": all listing and
//               an empty table); without: the listing. A listing without a CR or an LF is
//               given by a device that repeats it past the longest line.
//   Inputs above 1 MiB are skipped. With bit 7 of byte 0 set, the run takes place on disk, in a
//   fresh folder, through the real file system (command line: the rest of byte 0); of the
//   fault bits, only those a folder can show apply (the table present, a folder or a link to
//   /dev/zero, old files), and nothing of the run may be left but its target and report.
//   There bytes 3 and 4 inject one failure of a system call: with bit 7 of byte 3 set, the
//   call kind is its bits 0 and 1 (open, write, close, rename), the error its bits 2 and 3
//   (EMFILE, EINTR, ENOSPC, EIO), and byte 4 counts the calls of that kind before the one that
//   fails.
//
// Every violated invariant ends in __builtin_trap(), so that libFuzzer saves the input.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/tokenized_program.h"
#include "primitives/fault.h"
#include "primitives/posix_platform.h"
#include "run/run.h"
#include "support/in_memory_run.h"
#include "support/memory_platform.h"
#include "listing_oracle.h"

namespace rivlet {
namespace {

using fuzz_oracle::check;
using fuzz_oracle::convertedHead;
using fuzz_oracle::endsAsASummary;
using fuzz_oracle::endsWith;
using fuzz_oracle::sourceLines;

constexpr std::size_t kLargestInput = std::size_t{1} << 20;
constexpr std::size_t kHeaderSize = 5;

enum FaultBits : unsigned {
  kTablePresent = 1u << 0,
  kTargetCapacity = 1u << 1,
  kReportCapacity = 1u << 2,
  kTargetFailsOnClose = 1u << 3,
  kReportFailsOnClose = 1u << 4,
  kOldFiles = 1u << 5,  // the target and the report exist before the run
  kReportRefused = 1u << 6,  // the existing report cannot be opened for writing (fault 70)
  kClockFails = 1u << 7,
  kTableSpecial = 1u << 8,  // NEC100.DAT is a device
  kTableRefused = 1u << 9,  // NEC100.DAT cannot be opened (fault 70)
  kTargetNotFound = 1u << 10,  // opening the existing target raises fault 53
  kReportNotFound = 1u << 11,  // opening the existing report raises fault 53
  kSourceRefused = 1u << 12,  // the source cannot be opened (fault 70)
  kTableDirectory = 1u << 13,
  kTableGoneOrRefusedLater = 1u << 14,  // with kTableRefused: from the second opening on,
                                        // fault 53 (gone) or, with kTableSpecial, 70
  kNoTerminal = 1u << 15,  // standard output and input are pipes, as in a script
};

InMemoryStreams streamsFor(unsigned faults) {
  const bool terminal = (faults & kNoTerminal) == 0;
  return {.terminalOutput = terminal, .terminalInput = terminal};
}


// A listing without a line end is given by a device that repeats it past the longest line.
constexpr std::size_t kEndlessBytes = (std::size_t{16} << 20) + 1;

constexpr std::string_view kTable = "NEC100.DAT";
constexpr std::string_view kFatalLabel = "\n**FATAL INTERNAL ERROR: ";

// A command line, the files it needs besides the source, and the message that must refuse it
// when the start-up has found nothing wrong ("" when the run goes on).
struct CommandLine {
  std::vector<std::string> arguments;
  std::string sourceName;  // where the listing is stored; "" for none
  std::string target;      // the target and report names the run may create
  std::string report;
  enum class Extra { kNone, kDirectory, kBrokenTarget, kBrokenReport, kReportOnTable, kSubFolder };
  Extra extra = Extra::kNone;
  std::string refusal = {};  // the whole refusal line
  bool answeredAtOnce = false;  // --help or --version: no table, no prompt, status 0
};

const CommandLine kCommandLines[] = {
    {{}, "SOURCE.BA", "", ""},
    {{"SOURCE.BA"}, "SOURCE.BA", "", ""},
    {{""}, "SOURCE.BA", "", ""},
    {{"", ""}, "SOURCE.BA", "", "", CommandLine::Extra::kNone, "File not found: "},
    {{"SOURCE.BA", "TARGET.BA"}, "SOURCE.BA", "TARGET.BA", "TARGET.RPT"},
    {{"SOURCE.BA", "SOURCE.BA"}, "SOURCE.BA", "", "", CommandLine::Extra::kNone,
     "Target is the source file: SOURCE.BA"},
    {{"SOURCE.BA", "./SOURCE.BA"}, "SOURCE.BA", "", "", CommandLine::Extra::kNone,
     "Target is the source file: ./SOURCE.BA"},
    {{"X.RPT", "X.BA"}, "X.RPT", "", "", CommandLine::Extra::kNone,
     "Report would overwrite the source file: X.RPT"},
    {{"SOURCE.BA", "Y.RPT"}, "SOURCE.BA", "", "", CommandLine::Extra::kNone,
     "Report and target are the same file: Y.RPT"},
    {{"SOURCE.BA", "NEC100.DAT"}, "SOURCE.BA", "", "", CommandLine::Extra::kNone,
     "Target would overwrite the address table: NEC100.DAT"},
    {{"SOURCE.BA", ".//NEC100.DAT"}, "SOURCE.BA", "", "", CommandLine::Extra::kNone,
     "Target would overwrite the address table: .//NEC100.DAT"},
    {{"SOURCE.BA", "T.BA"}, "SOURCE.BA", "T.BA", "T.RPT", CommandLine::Extra::kReportOnTable,
     "Report would overwrite the address table: T.RPT"},
    {{"SOURCE.BA", ""}, "SOURCE.BA", "", "", CommandLine::Extra::kNone, "Invalid filename: "},
    {{"SOURCE.BA", "DIR"}, "SOURCE.BA", "", "", CommandLine::Extra::kDirectory,
     "Invalid filename: DIR"},
    {{"SOURCE.BA", "B.BA"}, "SOURCE.BA", "", "", CommandLine::Extra::kBrokenTarget,
     "Invalid filename: B.BA"},
    {{"SOURCE.BA", "T.BA"}, "SOURCE.BA", "", "", CommandLine::Extra::kBrokenReport,
     "Invalid filename: T.RPT"},
    {{"SOURCE.BA", "MY", "T.BA"}, "SOURCE.BA", "MY T.BA", "MY T.RPT"},
    {{"MISSING.BA", "TARGET.BA"}, "", "", "", CommandLine::Extra::kNone,
     "File not found: MISSING.BA"},
    {{"NODIR/SOURCE.BA", "TARGET.BA"}, "", "", "", CommandLine::Extra::kNone,
     "Invalid filename: NODIR/SOURCE.BA"},
    {{"SOURCE.BA", "NODIR/T.BA"}, "SOURCE.BA", "", "", CommandLine::Extra::kNone,
     "Invalid filename: NODIR/T.BA"},
    {{"SOURCE.BA", "SUB.D/T.BA"}, "SOURCE.BA", "SUB.D/T.BA", "SUB.D/T.RPT",
     CommandLine::Extra::kSubFolder},
    {{"--help"}, "SOURCE.BA", "", "", CommandLine::Extra::kNone, "", true},
    {{"-h"}, "SOURCE.BA", "", "", CommandLine::Extra::kNone, "", true},
    {{"--version"}, "SOURCE.BA", "", "", CommandLine::Extra::kNone, "", true},
};

constexpr std::string_view kPrompt = "Press enter to continue";

// How every run's console ends: with the closing prompt at a terminal, and in a script with
// a line end (a rejected line shown on the console may hold the prompt's words).
void checkEnd(std::string_view console, bool terminal) {
  if (terminal) {
    check(endsWith(console, kPrompt));
  } else {
    check(endsWith(console, "\n") && !endsWith(console, kPrompt));
  }
}

// The end of a run refused with `refusal`.
std::string refusedEnd(std::string_view refusal, bool terminal) {
  std::string end = std::string(refusal) + "\n<conversion aborted>\n";
  if (terminal) end += "\n" + std::string(kPrompt);
  return end;
}

// A program as the machine stores it is listed before it is converted: its lines are not the
// lines of its bytes. The report may be cut before it says so, so the bytes tell.
bool readAsTokenized(std::string_view listing) {
  return listTokenizedProgram(listing.substr(0, kLargestTokenizedProgram + 1)).has_value();
}

// The complete lines of a written file; a cut last line (a full disk) is left out.
std::vector<std::string_view> completeLines(std::string_view data) {
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  for (std::size_t end; (end = data.find("\r\n", pos)) != std::string_view::npos; pos = end + 2) {
    lines.push_back(data.substr(pos, end - pos));
  }
  return lines;
}

// The code of the fatal-error message, which is never 51 (an exception that is not a fault)
// and never 7 (out of memory, or a line of more than 16 MiB, which no input here holds).
void checkFatalCodes(std::string_view console) {
  for (std::size_t at = console.find(kFatalLabel); at != std::string_view::npos;
       at = console.find(kFatalLabel, at + 1)) {
    const std::size_t from = at + kFatalLabel.size();
    const std::string_view line = console.substr(from, console.find('\n', from) - from);
    const std::size_t slash = line.find('/');
    if (slash == std::string_view::npos) continue;  // a rejected line shown on the console
    const std::string_view code = line.substr(slash + 1);
    check(code != "7" && code != "51");
  }
}

std::set<std::string> namesIn(MemoryFileSystem& files, const std::vector<std::string>& names) {
  std::set<std::string> present;
  for (const std::string& name : names) {
    if (files.exists(name)) present.insert(name);
  }
  return present;
}

void runOnce(const std::uint8_t* data, std::size_t size) {
  const CommandLine& line = kCommandLines[data[0] % std::size(kCommandLines)];
  const unsigned faults = data[1] | (static_cast<unsigned>(data[2]) << 8);
  const std::size_t capacity = (data[3] | (static_cast<std::size_t>(data[4]) << 8)) * 16;
  std::string_view listing(reinterpret_cast<const char*>(data) + kHeaderSize, size - kHeaderSize);
  std::optional<std::string> table;
  if (faults & kTablePresent) {
    const std::size_t separator = listing.find(std::string_view("\0\0", 2));
    table.emplace();
    if (separator != std::string_view::npos) {
      table.emplace(listing.substr(0, separator));
      listing.remove_prefix(separator + 2);
    }
  }

  MemoryFileSystem files;
  if (!line.sourceName.empty()) {
    MemoryFile& source = files.add(line.sourceName, std::string(listing));
    if (faults & kSourceRefused) source.openReadFault = fault_code::kPermissionDenied;
    if (!listing.empty() && listing.find_first_of("\r\n\x1a") == std::string_view::npos) {
      source.repeats = kEndlessBytes / listing.size() + 1;
      source.special = true;
    }
  }
  if (faults & kTableDirectory) {
    files.addDirectory(std::string(kTable));
  } else if (table) {
    MemoryFile& file = files.add(std::string(kTable), *table);
    if (faults & kTableGoneOrRefusedLater) {
      // There at the start-up check, then gone or refused at the first lookup.
      file.openReadFault = (faults & kTableSpecial) ? fault_code::kPermissionDenied
                                                    : fault_code::kFileNotFound;
      file.openReadFaultFrom = 2;
    } else {
      file.special = (faults & kTableSpecial) != 0;
      if (faults & kTableRefused) file.openReadFault = fault_code::kPermissionDenied;
    }
  }
  switch (line.extra) {
    case CommandLine::Extra::kNone:
      break;
    case CommandLine::Extra::kDirectory:
      files.addDirectory("DIR");
      break;
    case CommandLine::Extra::kBrokenTarget:
      files.add("B.BA").brokenLink = true;
      break;
    case CommandLine::Extra::kBrokenReport:
      files.add("T.RPT").brokenLink = true;
      break;
    case CommandLine::Extra::kReportOnTable:
      if (files.exists(std::string(kTable))) files.addLink("T.RPT", std::string(kTable));
      break;
    case CommandLine::Extra::kSubFolder:
      files.addDirectory("SUB.D");
      break;
  }
  const std::string oldTarget = "old target\r\n";
  const bool oldFiles = !line.target.empty() && (faults & kOldFiles) &&
                        !files.exists(line.target) && !files.exists(line.report);
  if (oldFiles) {
    MemoryFile& target = files.add(line.target, oldTarget);
    if (faults & kTargetNotFound) target.openWriteFault = fault_code::kFileNotFound;
    MemoryFile& report = files.add(line.report, "old report\r\n");
    if (faults & kReportRefused) report.openWriteFault = fault_code::kPermissionDenied;
    if (faults & kReportNotFound) report.openWriteFault = fault_code::kFileNotFound;
  }
  // The report is the table only while there is a table to link it to.
  const bool reportOnTable = files.exists("T.RPT") && files.identify("T.RPT") ==
                                                         files.identify(std::string(kTable));
  const std::string refusal =
      line.extra == CommandLine::Extra::kReportOnTable && !reportOnTable ? "" : line.refusal;
  // Capacities and close failures on the outputs, whether they exist or the run creates them.
  auto outputRule = [&](const std::string& name, bool limited, bool failsOnClose) {
    if (name.empty() || (!limited && !failsOnClose)) return;
    MemoryFile& file = files.exists(name) ? *files.find(name) : files.add(name);
    if (limited) file.capacity = capacity;
    file.failOnClose = failsOnClose;
  };
  outputRule(line.target, faults & kTargetCapacity, faults & kTargetFailsOnClose);
  outputRule(line.report, faults & kReportCapacity, faults & kReportFailsOnClose);

  const std::vector<std::string> watched = {
      line.sourceName, std::string(kTable), line.target, line.report, "DIR", "DIR.RPT",
      "B.BA",          "B.RPT",             "T.BA",      "T.RPT",     ".RPT", "Y.RPT",
      "X.BA",          "MY T.RPT",          "SOURCE.RPT", "NEC100.RPT", "TARGET.RPT"};
  const std::set<std::string> before = namesIn(files, watched);
  const std::optional<std::string> reportBefore =
      line.report.empty() ? std::nullopt : files.contents(line.report);
  FixedClock clock = (faults & kClockFails) ? FixedClock(std::nullopt) : FixedClock();

  const InMemoryOutcome outcome =
      runInMemory(files, line.arguments, clock, streamsFor(faults));

  // Every run ends through the common end, with a status that tells how.
  check(outcome.exitStatus >= 0 && outcome.exitStatus <= 2);
  const bool terminal = (faults & kNoTerminal) == 0 && !line.answeredAtOnce;
  checkEnd(outcome.console, terminal);
  if (line.answeredAtOnce) check(outcome.exitStatus == 0);
  checkFatalCodes(outcome.console);

  // The source and the table are never written.
  if (!line.sourceName.empty()) check(files.contents(line.sourceName) == std::string(listing));
  if (table && !(faults & kTableDirectory)) check(files.contents(std::string(kTable)) == *table);

  // No file appears but the run's own target and report.
  for (const std::string& name : namesIn(files, watched)) {
    check(before.contains(name) || name == line.target || name == line.report);
  }

  // A start-up that finds nothing wrong refuses exactly the command lines it must, leaving
  // everything as it was.
  const bool tableLater = (faults & kTableGoneOrRefusedLater) && table;
  const bool tableReadable =
      !(faults & kTableDirectory) && (tableLater || !(faults & (kTableSpecial | kTableRefused)));
  // A table that begins with a UTF-16 mark ends the run at the start-up check.
  const bool utf16Table = table && table->size() >= 2 &&
                          (((*table)[0] == '\xFF' && (*table)[1] == '\xFE') ||
                           ((*table)[0] == '\xFE' && (*table)[1] == '\xFF'));
  const bool cleanStart =
      tableReadable && !utf16Table && !(faults & kSourceRefused) && line.arguments.size() >= 2;
  if (cleanStart && !refusal.empty()) {
    check(outcome.exitStatus == 1);
    check(endsWith(outcome.console, refusedEnd(refusal, terminal)));
    check(namesIn(files, watched) == before);
  }

  // A report that cannot be created leaves the old target as it was.
  if (cleanStart && oldFiles && (faults & kReportRefused) && !(faults & kReportNotFound) &&
      !(faults & kTargetNotFound) && refusal.empty()) {
    check(outcome.exitStatus == 2);
  }
  // A run that does not complete, whatever its fault (a file not found among them), replaces
  // neither old file.
  if (oldFiles && outcome.exitStatus != 0) {
    check(files.contents(line.target) == oldTarget);
    check(files.contents(line.report) == reportBefore);
  }

  const std::optional<std::string> target =
      line.target.empty() ? std::nullopt : files.contents(line.target);
  const std::optional<std::string> report =
      line.report.empty() ? std::nullopt : files.contents(line.report);
  if (readAsTokenized(listing)) return;
  const bool endless = files.exists(line.sourceName) && files.find(line.sourceName)->repeats > 1;
  if (endless) {
    // One line, too long to hold: never converted, whatever else went wrong.
    check(outcome.exitStatus != 0 || line.target.empty());
    check(!target || *target == oldTarget || target->empty() || (faults & kTargetCapacity));
    if (outcome.exitStatus == 1 && cleanStart && refusal.empty() && line.arguments.size() >= 2 &&
        !(faults & (kTargetNotFound | kReportNotFound | kReportRefused | kClockFails))) {
      check(outcome.console.find("Line too long in ") != std::string::npos);
    }
    return;
  }
  const std::vector<std::string_view> lines = sourceLines(listing);
  if (outcome.exitStatus == 0 && !line.target.empty()) {
    check(target.has_value());
    check(completeLines(*target).size() == lines.size());
    check(report.has_value());
    check(endsAsASummary(*report));
  }
  if (target && *target != oldTarget) {
    const std::vector<std::string_view> written = completeLines(*target);
    check(written.size() <= lines.size());
    if (!(faults & kTargetCapacity)) check(target->empty() || endsWith(*target, "\r\n"));
    for (std::size_t i = 0; i < written.size(); ++i) {
      const std::string_view head = convertedHead(lines[i]);
      check(written[i].substr(0, head.size()) == head);
    }
  }
}

namespace fs = std::filesystem;

void writeFile(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What a folder holds, one level deep: each name with its bytes, a link's target or a mark.
std::map<std::string, std::string> folderContents(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& item : fs::directory_iterator(folder)) {
    const fs::file_status status = item.symlink_status();
    std::string content = "special";
    if (fs::is_symlink(status)) {
      content = "link " + fs::read_symlink(item.path()).string();
    } else if (fs::is_directory(status)) {
      content = "folder";
    } else if (fs::is_regular_file(status)) {
      std::ifstream in(item.path(), std::ios::binary);
      content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    entries[item.path().filename().string()] = std::move(content);
  }
  return entries;
}

// Fails one system call of the real file system: the `skipped` + 1-th of its kind.
class OneFailure final : public SystemCallFaults {
 public:
  OneFailure(SystemCall call, int error, unsigned skipped)
      : call_(call), error_(error), skipped_(skipped) {}
  int failure(SystemCall call) override {
    if (call != call_ || count_++ != skipped_) return 0;
    return error_;
  }

 private:
  SystemCall call_;
  int error_;
  unsigned skipped_;
  unsigned count_ = 0;
};

std::optional<OneFailure> injectionFor(const std::uint8_t* data) {
  if ((data[3] & 0x80) == 0) return std::nullopt;
  constexpr SystemCall kCalls[] = {SystemCall::kOpen, SystemCall::kWrite, SystemCall::kClose,
                                   SystemCall::kRename};
  constexpr int kErrors[] = {EMFILE, EINTR, ENOSPC, EIO};
  return OneFailure(kCalls[data[3] & 3], kErrors[(data[3] >> 2) & 3], data[4]);
}

void runOnDisk(const std::uint8_t* data, std::size_t size) {
  const CommandLine& line = kCommandLines[(data[0] & 0x7f) % std::size(kCommandLines)];
  const unsigned faults = data[1] | (static_cast<unsigned>(data[2]) << 8);
  std::string_view listing(reinterpret_cast<const char*>(data) + kHeaderSize, size - kHeaderSize);
  std::optional<std::string> table;
  if (faults & kTablePresent) {
    const std::size_t separator = listing.find(std::string_view("\0\0", 2));
    table.emplace();
    if (separator != std::string_view::npos) {
      table.emplace(listing.substr(0, separator));
      listing.remove_prefix(separator + 2);
    }
  }

  std::string pattern = (fs::temp_directory_path() / "rivlet-fuzz-XXXXXX").string();
  check(::mkdtemp(pattern.data()) != nullptr);
  const fs::path folder = pattern;
  const fs::path previous = fs::current_path();
  fs::current_path(folder);

  if (!line.sourceName.empty()) writeFile(line.sourceName, listing);
  const bool tableUsable = table && !(faults & (kTableDirectory | kTableSpecial));
  if (faults & kTableDirectory) {
    fs::create_directory(kTable);
  } else if (table && (faults & kTableSpecial)) {
    fs::create_symlink("/dev/zero", kTable);
  } else if (table) {
    writeFile(kTable, *table);
  }
  switch (line.extra) {
    case CommandLine::Extra::kNone:
      break;
    case CommandLine::Extra::kDirectory:
      fs::create_directory("DIR");
      break;
    case CommandLine::Extra::kBrokenTarget:
      fs::create_symlink("NOWHERE/B.BA", "B.BA");
      break;
    case CommandLine::Extra::kBrokenReport:
      fs::create_symlink("T.RPT", "T.RPT");
      break;
    case CommandLine::Extra::kReportOnTable:
      if (tableUsable) fs::create_symlink(kTable, "T.RPT");
      break;
    case CommandLine::Extra::kSubFolder:
      fs::create_directory("SUB.D");
      break;
  }
  const bool oldFiles = !line.target.empty() && (faults & kOldFiles) &&
                        !fs::exists(fs::symlink_status(line.report));
  if (oldFiles) {
    writeFile(line.target, "old target\r\n");
    writeFile(line.report, "old report\r\n");
    ::chmod(line.target.c_str(), 0640);
  }
  const std::string refusal = line.extra == CommandLine::Extra::kReportOnTable && !tableUsable
                                  ? std::string()
                                  : line.refusal;
  const auto before = folderContents(folder);
  const auto subBefore = line.extra == CommandLine::Extra::kSubFolder
                             ? folderContents(folder / "SUB.D")
                             : std::map<std::string, std::string>();

  std::optional<OneFailure> injection = injectionFor(data);
  // An interrupted call is made again: only another failure of an open comes before the
  // start-up's refusals.
  const bool openFails = injection && (data[3] & 3) == 0 && ((data[3] >> 2) & 3) != 1;
  PosixFileSystem files(injection ? &*injection : nullptr);
  const bool terminal = (faults & kNoTerminal) == 0;
  MemoryConsoleDevice console(terminal);
  FixedClock clock = (faults & kClockFails) ? FixedClock(std::nullopt) : FixedClock();
  EndedKeyInput keys(terminal);
  const bool prompted = terminal && !line.answeredAtOnce;
  const int status = runConversion(Platform{files, console, clock, keys, line.arguments});
  auto bytesOf = [](const std::string& name) -> std::optional<std::string> {
    if (name.empty() || !fs::is_regular_file(fs::symlink_status(name))) return std::nullopt;
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::optional<std::string> targetAfter = bytesOf(line.target);
  const std::optional<std::string> reportAfter = bytesOf(line.report);
  const auto after = folderContents(folder);
  const auto subAfter = line.extra == CommandLine::Extra::kSubFolder
                            ? folderContents(folder / "SUB.D")
                            : std::map<std::string, std::string>();
  fs::current_path(previous);
  fs::remove_all(folder);

  check(status >= 0 && status <= 2);
  checkEnd(console.text, prompted);
  if (line.answeredAtOnce) check(status == 0);
  checkFatalCodes(console.text);
  // Nothing changes but the run's target and report; no temporary is left.
  auto isOutput = [&](const std::string& name) {
    return name == line.target || name == line.report;
  };
  for (const auto& [name, content] : after) {
    const auto old = before.find(name);
    check(isOutput(name) || (old != before.end() && old->second == content));
  }
  for (const auto& [name, content] : before) check(after.contains(name));
  for (const auto& [name, content] : subAfter) {
    check(("SUB.D/" + name == line.target || "SUB.D/" + name == line.report) ||
          subBefore.contains(name));
  }
  const bool cleanStart = !(faults & (kTableDirectory | kTableSpecial)) && !openFails &&
                          line.arguments.size() >= 2;
  if (cleanStart && !refusal.empty()) {
    check(status == 1);
    check(endsWith(console.text, refusedEnd(refusal, terminal)));
    check(after == before);
  }
  // A run that does not complete leaves old files as they were.
  if (oldFiles && status != 0) {
    check(targetAfter == "old target\r\n");
    check(reportAfter == "old report\r\n");
  }
  if (status == 0 && !line.target.empty() && line.extra != CommandLine::Extra::kSubFolder &&
      !readAsTokenized(listing)) {
    check(completeLines(after.at(line.target)).size() == sourceLines(listing).size());
  }
}

}  // namespace
}  // namespace rivlet

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < rivlet::kHeaderSize || size > rivlet::kLargestInput) return 0;
  try {
    if (data[0] & 0x80) {
      rivlet::runOnDisk(data, size);
    } else {
      rivlet::runOnce(data, size);
    }
  } catch (...) {
    // No exception may leave a run.
    __builtin_trap();
  }
  return 0;
}
