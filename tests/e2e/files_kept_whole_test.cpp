// Runs that could harm the user's files: the address table named as an output, names that
// cannot be files, two runs on one target, kills, a file size limit, endless lines, a table that
// is a pipe or a device, a report that cannot be created. Each leaves every file whole: as it
// was, or holding a run's whole output.
//
// The program and its NEC100.DAT lie in the sandbox; the inputs lie in a folder of their own and
// are named by absolute paths.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/test_support.h"

namespace rivlet::e2e {
namespace {

namespace fs = std::filesystem;

// Every whole console that these tests expect is built here, so that a change of the
// console's layout is made in this one place.
namespace console {

std::string refused(std::string_view message, std::string_view name, bool tableMissing = false) {
  return text::banner() + (tableMissing ? text::tableWarnings() : "") + std::string(message) +
         std::string(name) + "\n" + text::abortEnd();
}

std::string fatalBeforeTheNames(int checkpoint, int code, std::string_view reason = {}) {
  return text::banner() + text::fatalEnd(checkpoint, code, reason);
}

// A run that shows `progress` for the lines before one too long to hold (none when its output
// is not a terminal).
std::string lineTooLong(std::string_view source, std::string_view target,
                        std::string_view report, std::string_view progress) {
  return text::banner() + text::runStart(source, target, report) + std::string(progress) +
         "\nLine too long in " + std::string(source) + ".  Probable NON-BASIC file!\n" +
         text::abortEnd();
}

// The end of a run that finished, its output not a terminal.
std::string doneEnd() { return text::done(); }

}  // namespace console

const std::string kTable = "; test table\r\n61000,62500,cell\r\n100,200,routine\r\n";
const std::string kSource = "10 PRINT@0,\"A\"\r\n20 END\r\n";
const std::string kOldTarget = "an old target\r\n";
const std::string kOldReport = "an old report\r\n";

std::uint64_t hashOf(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

void writeBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << file;
}

// What a folder holds, one level deep: each name with a file's bytes, a link's target or a
// mark for a folder or a special file.
std::map<std::string, std::string> contentsOf(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& item : fs::directory_iterator(folder)) {
    const fs::file_status status = item.symlink_status();
    std::string content;
    if (fs::is_symlink(status)) {
      content = "link to " + fs::read_symlink(item.path()).string();
    } else if (fs::is_directory(status)) {
      content = "a folder";
    } else if (fs::is_regular_file(status)) {
      content = testing::readFileBytes(item.path());
    } else {
      content = "a special file";
    }
    entries[item.path().filename().string()] = std::move(content);
  }
  return entries;
}

void expectSameContents(const std::map<std::string, std::string>& before,
                        const std::map<std::string, std::string>& after) {
  for (const auto& [name, bytes] : after) {
    const auto old = before.find(name);
    if (old == before.end()) {
      ADD_FAILURE() << "the run left " << name << " behind";
    } else {
      expectSameBytes(name + ", which the run must leave as it was", old->second, bytes);
    }
  }
  for (const auto& [name, bytes] : before) {
    if (!after.contains(name)) ADD_FAILURE() << "the run removed " << name;
  }
}

/// The program with its table, and a folder of inputs with the two-line source.
struct Stage {
  Stage() {
    program.writeTable(kTable);
    writeBytes(inputs.path() / "SOURCE.BA", kSource);
  }
  std::string in(std::string_view name) const { return (inputs.path() / name).string(); }
  std::string table() const { return program.tablePath().string(); }
  std::string source() const { return in("SOURCE.BA"); }
  void write(std::string_view name, std::string_view bytes) const {
    writeBytes(inputs.path() / name, bytes);
  }

  Sandbox program;
  TempDir inputs;
};

// A run that must refuse before creating or emptying anything: the console, status 1, the
// table's bytes by hash, and both folders as they were.
void expectRefusal(const Stage& stage, const std::vector<std::string>& arguments,
                   const std::string& expectedConsole, const RunOptions& options = {}) {
  const bool tablePresent = fs::exists(stage.table());
  const std::uint64_t tableHash = tablePresent ? hashOf(testing::readFileBytes(stage.table())) : 0;
  const auto inputsBefore = contentsOf(stage.inputs.path());
  runAndCheck(stage.program, arguments, {expectedConsole, 1, {}}, options);
  if (tablePresent) {
    EXPECT_EQ(hashOf(testing::readFileBytes(stage.table())), tableHash) << "the table changed";
  }
  expectSameContents(inputsBefore, contentsOf(stage.inputs.path()));
}

constexpr std::string_view kTargetIsTable = "Target would overwrite the address table: ";
constexpr std::string_view kReportIsTable = "Report would overwrite the address table: ";
constexpr std::string_view kInvalid = "Invalid filename: ";

TEST(FilesKeptWhole, TheTableIsNeverAnOutput) {
  struct Row {
    const char* name;
    // Prepares the stage and gives the command line and the expected console.
    std::function<std::pair<std::vector<std::string>, std::string>(const Stage&)> prepare;
  };
  const Row rows[] = {
      {"target is the table by its absolute path",
       [](const Stage& s) {
         return std::pair{std::vector{s.source(), s.table()},
                          console::refused(kTargetIsTable, s.table())};
       }},
      {"target reaches the table through a folder and ..",
       [](const Stage& s) {
         const std::string name = s.in("../") + s.program.programDir().filename().string() +
                                  "/./NEC100.DAT";
         return std::pair{std::vector{s.source(), name}, console::refused(kTargetIsTable, name)};
       }},
      {"target is a symbolic link to the table",
       [](const Stage& s) {
         fs::create_symlink(s.table(), s.in("T.BA"));
         return std::pair{std::vector{s.source(), s.in("T.BA")},
                          console::refused(kTargetIsTable, s.in("T.BA"))};
       }},
      {"target is a hard link to the table",
       [](const Stage& s) {
         fs::create_hard_link(s.table(), s.in("T.BA"));
         return std::pair{std::vector{s.source(), s.in("T.BA")},
                          console::refused(kTargetIsTable, s.in("T.BA"))};
       }},
      {"report is a symbolic link to the table",
       [](const Stage& s) {
         fs::create_symlink(s.table(), s.in("T.RPT"));
         return std::pair{std::vector{s.source(), s.in("T.BA")},
                          console::refused(kReportIsTable, s.in("T.RPT"))};
       }},
      {"target is the table's name while the table is missing",
       [](const Stage& s) {
         fs::remove(s.table());
         return std::pair{std::vector{s.source(), s.table()},
                          console::refused(kTargetIsTable, s.table(), true)};
       }},
      {"target reaches the missing table through a linked folder",
       [](const Stage& s) {
         fs::remove(s.table());
         fs::create_directory_symlink(s.program.programDir(), s.in("here"));
         const std::string name = s.in("here/NEC100.DAT");
         return std::pair{std::vector{s.source(), name},
                          console::refused(kTargetIsTable, name, true)};
       }},
      {"target NEC100.DAT named in the program's folder",
       [](const Stage& s) {
         return std::pair{std::vector<std::string>{s.source(), "NEC100.DAT"},
                          console::refused(kTargetIsTable, "NEC100.DAT")};
       }},
      // The order of the refusals: those that protect the source, the target on the table, the
      // report on the table, then the names that cannot be files.
      {"a target that is the source is refused as that, though its report is the table",
       [](const Stage& s) {
         fs::create_symlink(s.table(), s.in("SOURCE.RPT"));
         return std::pair{std::vector{s.source(), s.source()},
                          console::refused("Target is the source file: ", s.source())};
       }},
      {"a target on the table is refused as that, though its report is a broken link",
       [](const Stage& s) {
         fs::create_symlink(s.table(), s.in("T.BA"));
         fs::create_symlink(s.in("NOWHERE"), s.in("T.RPT"));
         return std::pair{std::vector{s.source(), s.in("T.BA")},
                          console::refused(kTargetIsTable, s.in("T.BA"))};
       }},
      {"a report on the table is refused as that, though the target is a folder",
       [](const Stage& s) {
         fs::create_directory(s.in("T.BA"));
         fs::create_symlink(s.table(), s.in("T.RPT"));
         return std::pair{std::vector{s.source(), s.in("T.BA")},
                          console::refused(kReportIsTable, s.in("T.RPT"))};
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Stage stage;
    auto [arguments, expected] = row.prepare(stage);
    // Started in the program's folder, where NEC100.DAT names the table.
    expectRefusal(stage, arguments, expected,
                  {.workingDirectory = stage.program.programDir().string()});
  }
}

TEST(FilesKeptWhole, NamesThatCannotBeFilesAreRefused) {
  struct Row {
    const char* name;
    std::function<void(const Stage&)> prepare;
    std::string target;      // in the inputs folder; "" for the empty name
    std::string refusedName;  // in the inputs folder, or "" for the empty name
  };
  const Row rows[] = {
      {"an empty target name", [](const Stage&) {}, "", ""},
      {"a target that is a broken link",
       [](const Stage& s) { fs::create_symlink(s.in("NOWHERE/T.BA"), s.in("T.BA")); }, "T.BA",
       "T.BA"},
      {"a target that is a link to itself",
       [](const Stage& s) { fs::create_symlink(s.in("T.BA"), s.in("T.BA")); }, "T.BA", "T.BA"},
      {"a target that is a folder", [](const Stage& s) { fs::create_directory(s.in("T.BA")); },
       "T.BA", "T.BA"},
      {"a target that is a link to a folder",
       [](const Stage& s) {
         fs::create_directory(s.in("DIR"));
         fs::create_symlink(s.in("DIR"), s.in("T.BA"));
       },
       "T.BA", "T.BA"},
      {"a report that is a broken link",
       [](const Stage& s) { fs::create_symlink(s.in("GONE.RPT"), s.in("T.RPT")); }, "T.BA",
       "T.RPT"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Stage stage;
    row.prepare(stage);
    const std::string target = row.target.empty() ? "" : stage.in(row.target);
    const std::string refused = row.refusedName.empty() ? "" : stage.in(row.refusedName);
    // Started in the inputs' folder, where the report ".RPT" of an empty name would go.
    expectRefusal(stage, {stage.source(), target}, console::refused(kInvalid, refused),
                  {.workingDirectory = stage.inputs.path().string()});
  }
}

// A listing of `lines` lines. Long lines make a large listing with little console output, so
// that a run whose output the test does not read at once never waits for it.
std::string busyListing(int lines, std::string_view statement) {
  std::string listing;
  for (int i = 1; i <= lines; ++i) {
    listing += std::to_string(i % 60000 + 1) + " " + std::string(statement) + "\r\n";
  }
  return listing;
}

TEST(FilesKeptWhole, TwoRunsOnOneTargetLeaveOneWholeConversion) {
  const Stage stage;
  const std::string text(3000, 'X');
  stage.write("A.BA", busyListing(3000, "PRINT@R*40+K,\"" + text + "\":POKE 61000,1:A$=MID$(B$,1)"));
  stage.write("B.BA", busyListing(3000, "PRINT@0,\"" + text + "\":CALL 100,1,2:X=PEEK(61000)"));
  const std::string target = stage.in("T.NEC");
  const std::string report = stage.in("T.RPT");

  // Each conversion alone, as the pair's result must be one of them.
  std::map<std::string, std::pair<std::string, std::string>> solo;
  for (const std::string& source : {stage.in("A.BA"), stage.in("B.BA")}) {
    const ProgramRun run = stage.program.run({source, target});
    ASSERT_EQ(run.status, 0) << run.console;
    solo[source] = {testing::readFileBytes(target),
                    testing::maskDateTime(testing::readFileBytes(report))};
  }
  const auto before = contentsOf(stage.inputs.path());

  // The pair is put in place as one step: the report always belongs to the target beside it.
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    RunningProgram first(stage.program.programPath().string(), {stage.in("A.BA"), target});
    RunningProgram second(stage.program.programPath().string(), {stage.in("B.BA"), target});
    const ProgramRun runs[] = {first.finish(), second.finish()};
    for (const ProgramRun& run : runs) {
      EXPECT_EQ(run.status, 0);
      EXPECT_TRUE(run.console.ends_with(console::doneEnd())) << testing::visible(run.console);
    }
    const std::string targetAfter = testing::readFileBytes(target);
    const std::string reportAfter = testing::maskDateTime(testing::readFileBytes(report));
    const bool isA = targetAfter == solo[stage.in("A.BA")].first;
    const bool isB = targetAfter == solo[stage.in("B.BA")].first;
    ASSERT_TRUE(isA || isB) << "the target is neither conversion (" << targetAfter.size()
                            << " bytes)";
    EXPECT_EQ(reportAfter, solo[stage.in(isA ? "A.BA" : "B.BA")].second)
        << "the report is not the one of the target beside it";
  }
  // Nothing else is left in the folder: no temporary of either run.
  auto after = contentsOf(stage.inputs.path());
  after["T.NEC"] = before.at("T.NEC");
  after["T.RPT"] = before.at("T.RPT");
  expectSameContents(before, after);
}

// Under a file size limit the program is not killed by SIGXFSZ: the write that fails ends the
// run with the fatal error, and the target keeps every byte that fitted.
TEST(FilesKeptWhole, AFileSizeLimitEndsTheRunAsAFullDiskDoes) {
  const Stage stage;
  const std::string listing = busyListing(60000, "PRINT \"A LINE THAT MEETS THE LIMIT SOON\"");
  stage.write("BIG.BA", listing);
  constexpr std::uint64_t kLimit = 1 << 20;
  ASSERT_GT(listing.size(), 2 * kLimit);
  ASSERT_EQ(std::signal(SIGXFSZ, SIG_DFL), SIG_DFL) << "the test must not hand the program "
                                                      "an ignored SIGXFSZ";
  const ProgramRun run = stage.program.run({stage.in("BIG.BA"), stage.in("T.BA")},
                                           {.limits = {{RLIMIT_FSIZE, kLimit}}});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(run.console.ends_with(text::fatalEnd(85, 75, stage.in("T.BA") + ": File too large")))
      << testing::visible(run.console.substr(run.console.size() -
                                             std::min<std::size_t>(400, run.console.size())));
  const std::string target = testing::readFileBytes(stage.in("T.BA"));
  EXPECT_EQ(target.size(), kLimit);
  EXPECT_TRUE(listing.starts_with(target)) << "the target is not the listing's first bytes";
  expectSameBytes("the report",
                  stage.program.expand(text::reportHeader(stage.in("BIG.BA"), stage.in("T.BA"))),
                  testing::maskDateTime(testing::readFileBytes(stage.in("T.RPT"))));
}

// A line that never ends stops at 16 MiB, under a memory limit that the line alone would
// exceed many times over if it were gathered to its end; the lines before it are in the target.
TEST(FilesKeptWhole, AnEndlessLineEndsTheRunAsNotBasic) {
  std::vector<std::pair<int, std::uint64_t>> limits;
  if (!RIVLET_SANITIZED_PROGRAM) limits.emplace_back(RLIMIT_AS, std::uint64_t{256} << 20);
  struct Row {
    const char* name;
    std::string source;  // "" for /dev/zero
    std::string progress;
    std::string target;
  };
  const std::string longLine = "30 REM " + std::string((std::size_t{17} << 20), 'X');
  const Row rows[] = {
      {"/dev/zero as the source", "", "", ""},
      {"a regular file with a line of 17 MiB",
       "10 CLS\r\n20 PRINT@0,\"A\"\r\n" + longLine + "\r\n40 END\r\n", "",
       "10 CLS\r\n20 LOCATE0,0:PRINT\"A\"\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Stage stage;
    std::string source = "/dev/zero";
    if (!row.source.empty()) {
      source = stage.in("LONG.BA");
      stage.write("LONG.BA", row.source);
    }
    const std::string target = stage.in("T.NEC");
    const std::string report = stage.in("T.RPT");
    const ProgramRun run = stage.program.run({source, target}, {.limits = limits});
    expectSameBytes("the console", console::lineTooLong(source, target, report, row.progress),
                    run.console);
    EXPECT_EQ(run.status, 1);
    expectSameBytes("the target", row.target, testing::readFileBytes(target));
    expectSameBytes("the report", stage.program.expand(text::reportHeader(source, target)),
                    testing::maskDateTime(testing::readFileBytes(report)));
  }
}

// A table that is a pipe with no writer, or a device, cannot be read: the fatal error at once,
// never a wait, never all memory.
TEST(FilesKeptWhole, ATableThatIsNotARegularFileIsUnreadable) {
  struct Row {
    const char* name;
    std::function<void(const Stage&)> prepare;
  };
  const Row rows[] = {
      {"a pipe with no writer",
       [](const Stage& s) {
         fs::remove(s.table());
         ASSERT_EQ(::mkfifo(s.table().c_str(), 0600), 0);
       }},
      {"a link to /dev/zero",
       [](const Stage& s) {
         fs::remove(s.table());
         fs::create_symlink("/dev/zero", s.table());
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Stage stage;
    row.prepare(stage);
    const auto started = std::chrono::steady_clock::now();
    const auto inputsBefore = contentsOf(stage.inputs.path());
    runAndCheck(stage.program, {stage.source(), stage.in("T.BA")},
                {console::fatalBeforeTheNames(15, 70), 2, {}});
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    expectSameContents(inputsBefore, contentsOf(stage.inputs.path()));
  }
}

// Makes a folder refuse new entries, also to the superuser; false when the system does not let
// the test do so.
bool closeFolder(const fs::path& folder, bool closed) {
  if (::geteuid() != 0) return ::chmod(folder.c_str(), closed ? 0555 : 0755) == 0;
  return setImmutable(folder, closed);
}

// When the report cannot be created, the fatal error tells so, and the old target is as it
// was: nothing of the run is left.
TEST(FilesKeptWhole, AReportThatCannotBeCreatedLeavesTheOldTarget) {
  // 254 characters fit in a file name; the report name of 256 does not.
  const std::string longTarget = std::string(252, 'T') + ".B";
  struct Row {
    const char* name;
    std::function<void(const Stage&)> prepare;
    std::string target;
    int code;
    std::string report;
    std::string reason;
  };
  const Row rows[] = {
      {"a report name too long", [&](const Stage& s) { s.write(longTarget, kOldTarget); },
       longTarget, 75, std::string(252, 'T') + ".RPT", "File name too long"},
      {"a report that is a folder",
       [](const Stage& s) {
         s.write("T.BA", kOldTarget);
         fs::create_directory(s.in("T.RPT"));
       },
       "T.BA", 70, "T.RPT", "Is a directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Stage stage;
    row.prepare(stage);
    const auto inputsBefore = contentsOf(stage.inputs.path());
    runAndCheck(stage.program, {stage.source(), stage.in(row.target)},
                {console::fatalBeforeTheNames(60, row.code,
                                              stage.in(row.report) + ": " + row.reason),
                 2,
                 {}});
    expectSameContents(inputsBefore, contentsOf(stage.inputs.path()));
  }
}

// The target is a link into a folder of its own, so only the report's folder refuses new files.
TEST(FilesKeptWhole, AReportInAFolderThatIsNotWritableLeavesTheOldTarget) {
  const Stage stage;
  const TempDir elsewhere;
  writeBytes(elsewhere.path() / "REAL.BA", kOldTarget);
  fs::create_symlink(elsewhere.path() / "REAL.BA", stage.in("T.BA"));
  const auto inputsBefore = contentsOf(stage.inputs.path());
  const auto elsewhereBefore = contentsOf(elsewhere.path());
  if (!closeFolder(stage.inputs.path(), true)) {
    GTEST_SKIP() << "the folder cannot be made to refuse new files here";
  }
  const ProgramRun run = stage.program.run({stage.source(), stage.in("T.BA")});
  closeFolder(stage.inputs.path(), false);
  // The superuser is refused by the folder's immutable flag, anyone else by its mode.
  const std::string reason = std::strerror(::geteuid() == 0 ? EPERM : EACCES);
  expectSameBytes("the console",
                  console::fatalBeforeTheNames(60, 70, stage.in("T.RPT") + ": " + reason),
                  run.console);
  EXPECT_EQ(run.status, 2);
  expectSameContents(inputsBefore, contentsOf(stage.inputs.path()));
  expectSameContents(elsewhereBefore, contentsOf(elsewhere.path()));
}

// The temporaries a run writes: private until renamed, and named for their file and process.
std::vector<std::string> temporariesIn(const fs::path& folder, const std::string& pid) {
  std::vector<std::string> names;
  for (const fs::directory_entry& item : fs::directory_iterator(folder)) {
    const std::string name = item.path().filename().string();
    for (const std::string file : {"T.BA", "T.RPT"}) {
      const std::string head = "." + file + ".rivlet-" + pid + "-";
      if (name.starts_with(head) && name.size() == head.size() + 6) {
        names.push_back(name);
        EXPECT_EQ(fs::status(item.path()).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << name;
      }
    }
  }
  return names;
}

// A run killed while it converts a large listing removes its temporaries, and the old target
// and report are as they were; SIGKILL leaves them, and the next run on that target removes
// them but nothing of a run still going or of another program. The source is a pipe, so the
// kill lands in the middle for sure.
TEST(FilesKeptWhole, AKilledRunLeavesTheOldFiles) {
  const std::string listing =
      busyListing(2000, "PRINT@0,\"" + std::string(1000, 'A') + "\":POKE 61000,1");
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                           SIGVTALRM, SIGPROF, SIGXCPU, SIGKILL}) {
    SCOPED_TRACE(::strsignal(signal));
    // The program keeps a signal ignored that it was started with ignored.
    const auto previous = signal == SIGKILL ? SIG_DFL : std::signal(signal, SIG_DFL);
    const Stage stage;
    stage.write("T.BA", kOldTarget);
    stage.write("T.RPT", kOldReport);
    fs::remove(stage.source());
    ASSERT_EQ(::mkfifo(stage.source().c_str(), 0600), 0);
    const auto before = contentsOf(stage.inputs.path());

    RunningProgram program(stage.program.programPath().string(),
                           {stage.source(), stage.in("T.BA")});
    int writer = -1;
    for (int tries = 0; writer < 0 && tries < 1000; ++tries) {
      writer = ::open(stage.source().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(writer, 0) << "the program never opened its source";
    ::fcntl(writer, F_SETFL, ::fcntl(writer, F_GETFL) & ~O_NONBLOCK);
    ASSERT_EQ(::write(writer, listing.data(), listing.size()),
              static_cast<ssize_t>(listing.size()));
    // The program has converted most of it: a new file beside the target holds a part of it.
    bool writing = false;
    for (int tries = 0; !writing && tries < 1000; ++tries) {
      for (const fs::directory_entry& item : fs::directory_iterator(stage.inputs.path())) {
        const std::string name = item.path().filename().string();
        if (!before.contains(name) && fs::file_size(item.path()) > 0) writing = true;
      }
      if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(writing) << "no part of the new target was written before the kill";
    const std::string pid = std::to_string(program.pid());
    EXPECT_EQ(temporariesIn(stage.inputs.path(), pid).size(), 2u);
    program.sendSignal(signal);
    const ProgramRun run = program.finish();
    ::close(writer);
    if (signal != SIGKILL) std::signal(signal, previous);
    EXPECT_EQ(run.status, 128 + signal);
    if (signal != SIGKILL) {
      expectSameContents(before, contentsOf(stage.inputs.path()));
      continue;
    }
    EXPECT_EQ(temporariesIn(stage.inputs.path(), pid).size(), 2u);
    const std::string live = ".T.BA.rivlet-" + std::to_string(::getpid()) + "-abcdef";
    stage.write(live, "a run still going");
    stage.write(".T.BA.rivlet-" + pid + "-abc", "another program's");
    stage.write(".T.BA.other-" + pid + "-abcdef", "another program's");
    stage.write(".X.BA.rivlet-" + pid + "-abcdef", "another file's");
    auto kept = contentsOf(stage.inputs.path());
    for (const std::string& name : temporariesIn(stage.inputs.path(), pid)) kept.erase(name);
    fs::remove(stage.source());
    stage.write("SOURCE.BA", kSource);
    kept["SOURCE.BA"] = kSource;
    ASSERT_EQ(stage.program.run({stage.source(), stage.in("T.BA")}).status, 0);
    auto after = contentsOf(stage.inputs.path());
    EXPECT_NE(after["T.BA"], kOldTarget);
    kept["T.BA"] = after["T.BA"];
    kept["T.RPT"] = after["T.RPT"];
    expectSameContents(kept, after);
  }
}

}  // namespace
}  // namespace rivlet::e2e

namespace rivlet::e2e {
namespace {

// How a failed run ends on the console (its output a pipe), after the "Creating:" line.
std::string directStatementEnd(std::string_view source) {
  return "\nPRINT X\nDirect statement found in " + std::string(source) +
         ".  Probable NON-BASIC file!\n" + text::abortEnd();
}

struct FailedRun {
  const char* name;
  std::string listing;
  std::vector<std::pair<int, std::uint64_t>> limits;
  std::function<std::string(const Stage&)> consoleEnd;
  int status;
  // What a name where no file stood holds afterwards; none: nothing is created.
  std::optional<std::string> newTarget;
};

// The descriptor limit at which a run of the plain source has the source and the target
// open but none left for the report: the descriptors a child starts with are the harness's.
std::optional<std::uint64_t> limitWithoutRoomForTheReport() {
  for (std::uint64_t limit = 4; limit < 32; ++limit) {
    const Stage stage;
    const ProgramRun run = stage.program.run({stage.source(), stage.in("T.BA")},
                                             {.limits = {{RLIMIT_NOFILE, limit}}});
    if (run.console.ends_with(text::fatalEnd(60, 75))) return limit;
  }
  return std::nullopt;
}

std::vector<FailedRun> failedRuns(std::uint64_t noRoomForTheReport) {
  const std::string big = busyListing(60000, "PRINT \"A LINE THAT MEETS THE LIMIT SOON\"");
  return {
      {"no descriptor for the target", kSource, {{RLIMIT_NOFILE, noRoomForTheReport - 1}},
       [](const Stage& s) {
         return std::string(kInvalid) + s.in("T.BA") + "\n" + text::abortEnd();
       },
       1, std::nullopt},
      {"a direct statement", "10 CLS\r\nPRINT X\r\n", {},
       [](const Stage& s) { return directStatementEnd(s.source()); }, 1, "10 CLS\r\n"},
      {"a size limit", big, {{RLIMIT_FSIZE, 1 << 20}},
       [](const Stage&) { return text::fatalEnd(85, 75); }, 2, std::nullopt},
      {"no descriptor for the report", kSource, {{RLIMIT_NOFILE, noRoomForTheReport}},
       [](const Stage&) { return text::fatalEnd(60, 75); }, 2, std::nullopt},
      // The table's load finds none left: never taken as a missing table.
      {"no descriptor for the table", "10 CLS\r\n20 POKE 61000,1\r\n",
       {{RLIMIT_NOFILE, noRoomForTheReport + 1}},
       [](const Stage&) { return text::fatalEnd(200, 75); }, 2, "10 CLS\r\n"},
  };
}

// A run that does not reach "=done=" replaces nothing: an old target and report keep their
// bytes, a name where no file stood keeps what was written, and no temporary is left.
TEST(FilesKeptWhole, ARunThatFailsReplacesNoOldFile) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's runtime needs descriptors of its own";
#endif
  ASSERT_EQ(std::signal(SIGXFSZ, SIG_DFL), SIG_DFL);
  const auto noRoom = limitWithoutRoomForTheReport();
  ASSERT_TRUE(noRoom) << "no descriptor limit ends the run at the report's opening";
  for (const FailedRun& row : failedRuns(*noRoom)) {
    for (const bool oldFiles : {true, false}) {
      SCOPED_TRACE(std::string(row.name) + (oldFiles ? ", old files" : ", new names"));
      const Stage stage;
      stage.write("SOURCE.BA", row.listing);
      if (oldFiles) {
        stage.write("T.BA", kOldTarget);
        stage.write("T.RPT", kOldReport);
      }
      const std::uint64_t tableHash = hashOf(testing::readFileBytes(stage.table()));
      auto before = contentsOf(stage.inputs.path());
      const ProgramRun run = stage.program.run({stage.source(), stage.in("T.BA")},
                                               {.limits = row.limits});
      EXPECT_EQ(run.status, row.status);
      EXPECT_TRUE(run.console.ends_with(row.consoleEnd(stage))) << testing::visible(run.console);
      EXPECT_EQ(hashOf(testing::readFileBytes(stage.table())), tableHash);
      auto after = contentsOf(stage.inputs.path());
      if (!oldFiles && after.contains("T.BA")) {
        if (row.newTarget) expectSameBytes("the new target", *row.newTarget, after["T.BA"]);
        before["T.BA"] = after["T.BA"];
        if (after.contains("T.RPT")) before["T.RPT"] = after["T.RPT"];
      } else if (!oldFiles) {
        EXPECT_FALSE(row.newTarget) << "no partial target";
      }
      expectSameContents(before, after);
    }
  }
}

// The system's failures, injected into the real program's calls where strace can trace it: an
// interrupted open is made again; any other failure ends the run with the old files kept.
std::optional<std::string> strace() {
#if defined(__SANITIZE_ADDRESS__)
  return std::nullopt;  // the sanitizer's runtime does not run under ptrace
#endif
  for (const char* path : {"/usr/bin/strace", "/bin/strace"}) {
    if (!fs::exists(path)) continue;
    if (runProgram(path, {"-o", "/dev/null", "/bin/true"}).status == 0) return path;
  }
  return std::nullopt;
}

TEST(FilesKeptWhole, AnInterruptedOpenIsMadeAgain) {
  const auto tracer = strace();
  if (!tracer) GTEST_SKIP() << "no strace that can trace the program here";
  const Stage stage;
  stage.write("SOURCE.BA", "10 POKE 61000,1\r\n20 A$=MID$(B$,1)\r\n");
  const ProgramRun clean = stage.program.run({stage.source(), stage.in("T.BA")});
  ASSERT_EQ(clean.status, 0);
  const auto cleanFiles = contentsOf(stage.inputs.path());
  // Every open of the run, the loader's included, one at a time.
  for (int when = 1; when <= 30; ++when) {
    SCOPED_TRACE("open " + std::to_string(when));
    fs::remove(stage.in("T.BA"));
    fs::remove(stage.in("T.RPT"));
    const ProgramRun run = runProgram(
        *tracer,
        {"-f", "-o", "/dev/null", "-e", "inject=open,openat:error=EINTR:when=" +
         std::to_string(when), stage.program.programPath().string(), stage.source(),
         stage.in("T.BA")},
        {.workingDirectory = stage.inputs.path().string()});
    EXPECT_EQ(run.status, 0);
    expectSameBytes("the console", clean.console, run.console);
    auto files = contentsOf(stage.inputs.path());
    files["T.RPT"] = testing::maskDateTime(files["T.RPT"]);
    auto expected = cleanFiles;
    expected["T.RPT"] = testing::maskDateTime(expected["T.RPT"]);
    expectSameContents(expected, files);
  }
}

TEST(FilesKeptWhole, InjectedFailuresEndTheRunAndKeepTheOldFiles) {
  const auto tracer = strace();
  if (!tracer) GTEST_SKIP() << "no strace that can trace the program here";
  struct Row {
    const char* name;
    std::vector<std::string> injection;  // strace's arguments; the table's path is "TABLE"
    int checkpoint;
    bool done;
    std::string file;  // the file the reason names: "TABLE", or a name in the inputs folder
    std::string reason;
  };
  const Row rows[] = {
      {"EMFILE at the start-up check",
       {"-P", "TABLE", "-e", "inject=open,openat:error=EMFILE:when=1"}, 15, false, "TABLE",
       std::strerror(EMFILE)},
      {"ENFILE at the first lookup",
       {"-P", "TABLE", "-e", "inject=open,openat:error=ENFILE:when=2"}, 200, false, "TABLE",
       std::strerror(ENFILE)},
      {"EIO at the rename of the target",
       {"-e", "inject=rename,renameat,renameat2:error=EIO:when=1"}, 200, true, "T.BA",
       std::strerror(EIO)},
      {"EIO at the rename of the report",
       {"-e", "inject=rename,renameat,renameat2:error=EIO:when=2"}, 200, true, "T.RPT",
       std::strerror(EIO)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Stage stage;
    stage.write("SOURCE.BA", "10 CLS\r\n20 POKE 61000,1\r\n");
    stage.write("T.BA", kOldTarget);
    stage.write("T.RPT", kOldReport);
    const std::uint64_t tableHash = hashOf(testing::readFileBytes(stage.table()));
    const auto before = contentsOf(stage.inputs.path());
    std::vector<std::string> arguments = {"-f", "-o", "/dev/null"};
    for (const std::string& part : row.injection) {
      arguments.push_back(part == "TABLE" ? stage.table() : part);
    }
    for (const std::string& part :
         {stage.program.programPath().string(), stage.source(), stage.in("T.BA")}) {
      arguments.push_back(part);
    }
    const ProgramRun run = runProgram(*tracer, arguments);
    EXPECT_EQ(run.status, 2);
    const std::string file = row.file == "TABLE" ? stage.table() : stage.in(row.file);
    const std::string consoleEnd = (row.checkpoint == 15 ? text::banner() : std::string()) +
                                   (row.done ? text::done() : std::string()) +
                                   text::fatalEnd(row.checkpoint, 75, file + ": " + row.reason);
    EXPECT_TRUE(run.console.ends_with(consoleEnd)) << testing::visible(run.console);
    EXPECT_EQ(hashOf(testing::readFileBytes(stage.table())), tableHash);
    expectSameContents(before, contentsOf(stage.inputs.path()));
  }
}

}  // namespace
}  // namespace rivlet::e2e
