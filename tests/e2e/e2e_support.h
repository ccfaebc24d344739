#pragma once

// End-to-end support: the real rivlet program, run as a user runs it.
//
// Every run takes place in a Sandbox: two fresh folders under /tmp. One holds a copy of the
// built program (named "rivlet") and, when the test gives one, its NEC100.DAT: the program
// reads its table from its own folder. The other holds the run's input files and is the
// working directory of the run, so relative names on the command line and the report live
// there, as they do for a user who converts the files where they are. Both folders are removed
// when the sandbox goes out of scope, also when a check fails.
//
// Standard input is /dev/null and standard output a pipe unless a test asks for a terminal, so
// the console of a run shows no progress numbers and no closing prompt.
//
// A golden case is a folder tests/e2e/cases/<name>/ that holds:
//
//   args              The command line, one argument per line, each argument ended by LF.
//                     An empty line is an empty argument ("SOURCE.BA" LF LF is the two
//                     arguments "SOURCE.BA" and ""). A missing or empty file: no arguments.
//   about             Optional free text: what the case shows. Not used by the run.
//   expected.console  The exact bytes the program writes to standard output.
//   expected.status   The exit status, in decimal (a final LF is allowed).
//   expected.<file>   For each file that must exist in the working folder after the run: its
//                     exact bytes. For a name ending in ".RPT" the "Date/Time: " value is
//                     masked in the actual file and the expected file holds
//                     "Date/Time: mm-dd-yyyy hh:mm:ss".
//   NEC100.DAT        Optional: the table, put beside the program.
//   anything else     An input file (for example SOURCE.BA), put in the working folder.
//
// After the run:
//   - every expected.<file> must exist and hold exactly its bytes;
//   - every input file that has no expected.<file> must be unchanged, byte for byte, and so
//     must the program's folder;
//   - any file that was not there before the run and has no expected.<file> fails the case,
//     and so does anything new beside the program.
//     So a file that must NOT be created is stated by giving it no expected.<file>.
//
// To add a case: make the folder, write `args`, the inputs, `expected.console`,
// `expected.status` and one expected.<file> for each file the run must leave. Write the
// expectations from what the program must do, not from what it does. The folders are marked
// binary in .gitattributes, so CR LF line ends and other bytes stay as written.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rivlet::e2e {

/// What one run of the program gave.
struct ProgramRun {
  std::string console;  ///< standard output, byte for byte
  std::string errors;   ///< standard error (shown on a failure, never compared)
  int status = -1;      ///< the exit status; 128 + n when killed by signal n
};

/// Options of one run.
struct RunOptions {
  /// The child's working directory; empty: the sandbox's working folder (Sandbox::run), the
  /// test's own (runProgram).
  std::string workingDirectory{};
  /// The child's argv[0]; empty: the program's full path.
  std::string argv0{};
  /// Standard output on a pseudo-terminal (raw: no byte is changed on the way) instead of a
  /// pipe, so that the program sees an interactive console.
  bool terminal = false;
  /// Standard input from that same pseudo-terminal (implies `terminal`), as at a person's
  /// terminal; what the test sends arrives as typed, without any line editing.
  bool terminalInput = false;
  /// Standard input from a pipe that the test writes to and closes (RunningProgram), instead
  /// of /dev/null.
  bool inputPipe = false;
  /// Variables ("NAME=value") set in the child's environment on top of the test's own, of
  /// which RIVLET_TABLE is always taken out.
  std::vector<std::string> environment{};
  /// Resource limits (RLIMIT_FSIZE, RLIMIT_AS, ...) set in the child alone, soft and hard.
  std::vector<std::pair<int, std::uint64_t>> limits{};
};

/// The program, started: no shell, so blanks and empty arguments pass exactly as given.
/// Standard output and standard error are captured. The destructor kills the child if it is
/// still running.
class RunningProgram {
 public:
  RunningProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const RunOptions& options = {});
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  /// Reads standard output until what was read so far holds `text`; false when the output
  /// ends or `timeoutMs` passes first.
  bool readUntil(std::string_view text, int timeoutMs);
  /// True while the child has not ended.
  bool running();
  /// Reads standard output until the child ends; false when `timeoutMs` passes first. The
  /// input stays as it is (an open pipe stays open).
  bool waitForEnd(int timeoutMs);
  /// Sends `signal` to the child.
  void sendSignal(int signal);
  /// The child's process number.
  int pid() const { return pid_; }
  /// Writes to the child's standard input (RunOptions::inputPipe or terminalInput).
  void sendInput(std::string_view bytes);
  /// Closes the input, reads the output to its end and waits for the child; a child that has
  /// not ended within a minute is killed and reported as status 128 + SIGKILL.
  ProgramRun finish();

 private:
  bool pump(int timeoutMs);
  void reap(bool block);

  int pid_ = -1;
  int output_ = -1;
  int errors_ = -1;
  int input_ = -1;
  bool ended_ = false;
  int status_ = -1;
  ProgramRun result_;
};

/// Starts the program and finishes it at once (standard input /dev/null unless
/// options.inputPipe, in which case the input is closed at once).
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const RunOptions& options = {});

/// Sets or clears the immutable flag of a file or a folder, as `chattr +i` / `-i` does (a
/// folder so flagged takes no new entry, also from the superuser); false when the system does
/// not let the test do so.
bool setImmutable(const std::filesystem::path& entry, bool on);

/// A fresh folder under /tmp, removed with all it holds on destruction. Before removing, it
/// makes every folder inside writable again and clears the immutable flag that a test may have
/// set with chattr.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// Two TempDirs: the program's folder, holding a copy of the built program, named "rivlet",
/// with its executable bit (and NEC100.DAT when the test puts it there); and the working
/// folder of every run, which holds the inputs. Names are taken in the working folder.
class Sandbox {
 public:
  static constexpr std::string_view kProgramName = "rivlet";
  static constexpr std::string_view kTableName = "NEC100.DAT";

  Sandbox();
  /// The working folder.
  const std::filesystem::path& dir() const { return work_.path(); }
  std::filesystem::path path(std::string_view name) const { return dir() / name; }
  const std::filesystem::path& programDir() const { return program_.path(); }
  std::filesystem::path programPath() const { return programDir() / kProgramName; }
  /// Where the program reads its table: beside it.
  std::filesystem::path tablePath() const { return programDir() / kTableName; }
  /// The text with kProgramFolder replaced by the program's folder and kInstalledTable by
  /// the installed table's path, as the program writes them.
  std::string expand(std::string text) const;
  static constexpr std::string_view kProgramFolder = "{program}";
  static constexpr std::string_view kInstalledTable = "{installed}";

  void writeTable(std::string_view bytes) const;
  void writeFile(std::string_view name, std::string_view bytes) const;
  std::string readFile(std::string_view name) const;
  /// True when an entry of that name exists (a dangling symbolic link counts).
  bool exists(std::string_view name) const;
  void makeDirectory(std::string_view name) const;

  /// Runs the program; in the working folder unless options.workingDirectory names another.
  ProgramRun run(const std::vector<std::string>& arguments, const RunOptions& options = {}) const;
  /// The program, started the same way, for a test that talks to it while it runs.
  std::unique_ptr<RunningProgram> start(const std::vector<std::string>& arguments,
                                        RunOptions options = {}) const;

 private:
  TempDir program_;
  TempDir work_;
};

/// What a run must give.
struct Expectation {
  std::string console;
  int status = 0;
  /// Files (relative to the working folder) that must exist afterwards, with their exact
  /// bytes; names ending in ".RPT" are compared with their Date/Time value masked.
  std::map<std::string, std::string> files;
};

/// Runs the program in the sandbox and checks it against `expected` (expanded by the sandbox)
/// with gtest assertions:
/// console, exit status, every expected file; every other entry of the working folder that
/// existed before the run is unchanged (a regular file byte for byte, a link in its target, a
/// folder as a folder); no entry appears that has no expectation; the program's folder is as
/// it was. Mismatches show the first differing line.
ProgramRun runAndCheck(const Sandbox& sandbox, const std::vector<std::string>& arguments,
                       const Expectation& expected, const RunOptions& options = {});

/// Compares two byte strings; on a difference, a gtest failure naming `what` and showing the
/// first differing line with its control bytes made visible.
void expectSameBytes(std::string_view what, std::string_view expected, std::string_view actual);

/// A golden case folder, read.
struct GoldenCase {
  std::string name;
  std::vector<std::string> arguments;
  std::map<std::string, std::string> inputs;
  Expectation expected;
};

/// The arguments that an `args` file holds (see the format above).
std::vector<std::string> parseArguments(std::string_view argsFile);
GoldenCase loadGoldenCase(const std::filesystem::path& folder);
/// The folders under tests/e2e/cases, sorted by name.
std::vector<std::filesystem::path> goldenCaseFolders();

// The program's fixed console and report texts, written out here independently of the program,
// for the tests that build their expectations in code.
namespace text {

/// The three banner lines.
std::string banner();
/// The two NEC100.DAT warning lines, the places looked at (by default the sandbox's program
/// folder and the installed table) and the empty line after them.
std::string tableWarnings(std::string_view places = "{program}/NEC100.DAT, {installed}");
/// The usage text from "Usage:" on, and the contact block after it.
std::string usage();
/// An empty line, the web-site line and the e-mail line.
std::string contacts();
/// The closing prompt, shown only when standard input is a terminal: a line end, then
/// "Press enter to continue" with no line end.
std::string prompt();
/// "=done=" as a line of its own: the end of a completed run whose output is not a terminal.
std::string done();
/// "<conversion aborted>" as a line.
std::string abortEnd();
/// The fatal-error message (it begins by ending the current console line); with a reason,
/// the line that tells it ("NAME: reason") stands before the error line.
std::string fatalEnd(int checkpoint, int code, std::string_view reason = {});
/// The reason line for a failed call on `name`: "NAME: why" and a line end.
std::string reason(std::string_view name, std::string_view why);
/// The "Original:" and "Creating:" lines.
std::string runStart(std::string_view source, std::string_view target, std::string_view report);
/// The bytes for these lines, each ended by CR LF.
std::string crlfLines(const std::vector<std::string>& lines);
/// The report's header: title line, masked Date/Time line, the address table's line (by
/// default the sandbox's table beside the program; "none" when the run had none), empty line
/// (CR LF line ends).
std::string reportHeader(std::string_view source, std::string_view target,
                         std::string_view table = "{program}/NEC100.DAT");
/// The rule line of the report.
std::string ruleLine();
/// The summary's last lines for a program that declares no type: empty line, precision note.
std::string precisionNote();
/// The end of a report without counts or enhancements, of a program that declares no type:
/// empty line, rule line, `precisionNote`.
std::string plainReportEnd();

}  // namespace text

}  // namespace rivlet::e2e
