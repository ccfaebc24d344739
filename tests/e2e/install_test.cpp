// The build installed and packaged as a user or a distribution does it: `cmake --install` into a
// staging folder (DESTDIR) or into a prefix of its own, and the .deb that `cpack -G DEB` makes
// from a build for /usr. The table lands in SYSCONFDIR/rivlet, where the installed program
// looks for it after its own folder, and an existing one is kept.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/test_support.h"

namespace rivlet::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kDefaultTable = fs::path(RIVLET_SOURCE_DIR) / "data" / "NEC100.DAT";
const std::string kManual = RIVLET_MANUALS_GZIPPED ? "rivlet.1.gz" : "rivlet.1";
const std::string kChangelog = RIVLET_MANUALS_GZIPPED ? "changelog.Debian.gz" : "changelog.Debian";

// Runs a build tool; a failure shows its output.
ProgramRun runTool(const std::string& tool, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment = {}) {
  RunOptions options;
  options.environment = environment;
  ProgramRun run = runProgram(tool, arguments, options);
  EXPECT_EQ(run.status, 0) << tool << " failed:\n" << run.console << run.errors;
  return run;
}

ProgramRun install(const fs::path& build, const std::vector<std::string>& extra,
                   const fs::path& destdir) {
  std::vector<std::string> arguments = {"--install", build.string()};
  if (std::string(RIVLET_BUILD_CONFIG).size() > 0) {
    arguments.insert(arguments.end(), {"--config", RIVLET_BUILD_CONFIG});
  }
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return runTool(RIVLET_CMAKE_COMMAND, arguments, {"DESTDIR=" + destdir.string()});
}

// The program alone (no tests), configured for `prefix`: what a user or a packager builds.
void buildFor(const fs::path& prefix, const fs::path& build) {
  runTool(RIVLET_CMAKE_COMMAND,
          {"-S", RIVLET_SOURCE_DIR, "-B", build.string(), "-DCMAKE_BUILD_TYPE=Release",
           "-DCMAKE_INSTALL_PREFIX=" + prefix.string(), "-DRIVLET_TESTS=OFF",
           "-DCMAKE_CXX_COMPILER=" RIVLET_CXX_COMPILER});
  runTool(RIVLET_CMAKE_COMMAND, {"--build", build.string(), "-j4"});
}

// Every regular file under `root`, by its path relative to it.
std::set<std::string> filesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files.insert(entry.path().lexically_relative(root).string());
  }
  return files;
}

std::string relativeName(const fs::path& path) { return path.relative_path().string(); }

struct Converted {
  ProgramRun run;
  std::string target;
  std::string report;
};

// The installed program, started from a folder of the user's with relative names.
Converted convertGame(const fs::path& program, const std::vector<std::string>& environment = {}) {
  const TempDir work;
  { std::ofstream(work.path() / "GAME.BA", std::ios::binary) << "10 CALL 1058\r\n"; }
  RunOptions options;
  options.workingDirectory = work.path().string();
  options.environment = environment;
  Converted c;
  c.run = runProgram(program.string(), {"GAME.BA", "GAME.NEC"}, options);
  c.target = testing::readFileBytes(work.path() / "GAME.NEC");
  c.report = testing::maskDateTime(testing::readFileBytes(work.path() / "GAME.RPT"));
  return c;
}

// The table in use translates the CALL; the report names it.
void expectConvertedWith(const Converted& c, const std::string& table,
                         const std::string& warnings = "") {
  EXPECT_EQ(c.run.status, 0) << c.run.console;
  expectSameBytes("the console",
                  text::banner() + warnings + text::runStart("GAME.BA", "GAME.NEC", "GAME.RPT") +
                      text::done(),
                  c.run.console);
  EXPECT_TRUE(c.report.starts_with(text::reportHeader("GAME.BA", "GAME.NEC", table)))
      << c.report;
  if (table == "none") {
    EXPECT_EQ(c.target, "10 CALL 1058\r\n");
  } else {
    EXPECT_TRUE(c.target.starts_with("10 EXEC")) << c.target;
  }
}

TEST(Install, DestdirIsAppliedOnceAndAnExistingTableIsKept) {
  const TempDir scratch;
  // The prefix lies inside the scratch folder too, so that a DESTDIR that is not applied at
  // all cannot write into the system.
  const fs::path prefix = scratch.path() / "prefix";
  const fs::path stage = scratch.path() / "stage";
  const fs::path staged = stage / prefix.relative_path();
  const fs::path installedTable = RIVLET_INSTALLED_TABLE;
  const fs::path stagedTable = stage / installedTable.relative_path();
  install(RIVLET_BUILD_DIR, {"--prefix", prefix.string(), "--strip"}, stage);

  // The table goes where the program was built to look for it; no table beside the program.
  EXPECT_EQ(filesUnder(stage), (std::set<std::string>{
                                   relativeName(prefix / "bin/rivlet"),
                                   relativeName(installedTable),
                                   relativeName(prefix / "share/man/man1" / kManual),
                                   relativeName(prefix / "share/doc/rivlet/copyright"),
                                   relativeName(prefix / "share/doc/rivlet" / kChangelog),
                               }));
  EXPECT_FALSE(fs::exists(prefix)) << "installed without DESTDIR";
  EXPECT_EQ(testing::readFileBytes(stagedTable), testing::readFileBytes(kDefaultTable));

  // A program folder without a table, and no installed table outside the stage: the run says
  // where it looked. RIVLET_TABLE then names the staged one.
  if (!fs::exists(installedTable)) {
    const std::string programTable = (staged / "bin/NEC100.DAT").string();
    expectConvertedWith(convertGame(staged / "bin/rivlet"), "none",
                        text::tableWarnings(programTable + ", " + installedTable.string()));
  }
  expectConvertedWith(convertGame(staged / "bin/rivlet", {"RIVLET_TABLE=" + stagedTable.string()}),
                      stagedTable.string());

  // The user's own table survives a second install.
  const std::string own = "; my own table\r\n1058,1,mine\r\n";
  { std::ofstream(stagedTable, std::ios::binary | std::ios::trunc) << own; }
  const ProgramRun again = install(RIVLET_BUILD_DIR, {"--prefix", prefix.string()}, stage);
  EXPECT_NE(again.console.find("Keeping the existing address table: " + stagedTable.string()),
            std::string::npos)
      << again.console;
  EXPECT_EQ(testing::readFileBytes(stagedTable), own);
}

// Built and installed for a prefix of its own, the program reads the installed table from any
// folder; the place beside it, which a later run would take first, is guarded as an output.
TEST(Install, TheInstalledProgramReadsTheInstalledTable) {
  const TempDir scratch;
  const fs::path prefix = scratch.path() / "opt";
  buildFor(prefix, scratch.path() / "build");
  install(scratch.path() / "build", {}, "");
  const fs::path table = prefix / "etc/rivlet/NEC100.DAT";
  ASSERT_TRUE(fs::exists(table));
  expectConvertedWith(convertGame(prefix / "bin/rivlet"), table.string());

  const std::string besideProgram = (prefix / "bin/NEC100.DAT").string();
  const ProgramRun refused =
      runProgram((prefix / "bin/rivlet").string(), {kDefaultTable.string(), besideProgram});
  EXPECT_EQ(refused.status, 1);
  expectSameBytes("the console",
                  text::banner() + "Target would overwrite the address table: " + besideProgram +
                      "\n" + text::abortEnd(),
                  refused.console);
  EXPECT_FALSE(fs::exists(besideProgram));
}

// The control fields as `dpkg-deb -f` gives them, one "Name: value" per field.
std::string controlField(const std::string& deb, const std::string& field) {
  const ProgramRun run = runTool(RIVLET_DPKG_DEB, {"-f", deb, field});
  std::string value = run.console;
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

TEST(Install, TheDebianPackageIsOneDebianAccepts) {
  if (std::string(RIVLET_DPKG_DEB).empty()) GTEST_SKIP() << "dpkg-deb is not installed";
  const TempDir scratch;
  const fs::path build = scratch.path() / "build";
  buildFor("/usr", build);
  runTool(RIVLET_CPACK_COMMAND, {"--config", (build / "CPackConfig.cmake").string(), "-G", "DEB",
                                 "-B", scratch.path().string()});
  std::vector<fs::path> packages;
  for (const auto& entry : fs::directory_iterator(scratch.path())) {
    if (entry.path().extension() == ".deb") packages.push_back(entry.path());
  }
  ASSERT_EQ(packages.size(), 1u) << "cpack made no single .deb";
  const std::string deb = packages.front().string();

  // The file list, as `dpkg-deb -c` shows it: mode, owner, size, date, time, name.
  const ProgramRun contents = runTool(RIVLET_DPKG_DEB, {"-c", deb});
  std::set<std::string> files;
  std::istringstream lines(contents.console);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string mode, owner, size, date, time, name;
    fields >> mode >> owner >> size >> date >> time >> name;
    if (mode.starts_with("-")) files.insert(mode.substr(0, 10) + " " + name);
  }
  EXPECT_EQ(files, (std::set<std::string>{
                       "-rwxr-xr-x ./usr/bin/rivlet",
                       "-rw-r--r-- ./etc/rivlet/NEC100.DAT",
                       "-rw-r--r-- ./usr/share/man/man1/" + kManual,
                       "-rw-r--r-- ./usr/share/doc/rivlet/copyright",
                       "-rw-r--r-- ./usr/share/doc/rivlet/" + kChangelog,
                   }));
  EXPECT_EQ(controlField(deb, "Package"), "rivlet");
  EXPECT_EQ(controlField(deb, "Version"), "2.1-1");
  EXPECT_EQ(controlField(deb, "Homepage"), "") << "the project has no home page";
  const std::string maintainer = controlField(deb, "Maintainer");
  EXPECT_EQ(maintainer.find("example."), std::string::npos) << maintainer;
  const std::string description = controlField(deb, "Description");
  EXPECT_TRUE(
      description.starts_with("converts TRS-80 Model 100 BASIC listings to NEC PC-8201 BASIC\n "))
      << "no long description: " << description;

  const fs::path control = scratch.path() / "control";
  runTool(RIVLET_DPKG_DEB, {"-e", deb, control.string()});
  EXPECT_EQ(testing::readFileBytes(control / "conffiles"), "/etc/rivlet/NEC100.DAT\n");

  const fs::path root = scratch.path() / "root";
  runTool(RIVLET_DPKG_DEB, {"-x", deb, root.string()});
  EXPECT_EQ(testing::readFileBytes(root / "etc/rivlet/NEC100.DAT"),
            testing::readFileBytes(kDefaultTable));
  const std::string copyright = testing::readFileBytes(root / "usr/share/doc/rivlet/copyright");
  EXPECT_TRUE(copyright.starts_with(
      "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
      << copyright;
  EXPECT_NE(copyright.find("\nLicense: Expat\n"), std::string::npos) << copyright;

  if (std::string(RIVLET_LINTIAN).empty()) {
    GTEST_SKIP() << "lintian is not installed: the package was not checked by it";
  }
  RunOptions options;
  const ProgramRun verdict = runProgram(RIVLET_LINTIAN, {"--no-tag-display-limit", deb}, options);
  std::istringstream tags(verdict.console);
  for (std::string line; std::getline(tags, line);) {
    EXPECT_FALSE(line.starts_with("E: ")) << line;
  }
  EXPECT_TRUE(verdict.status == 0 || verdict.status == 1) << verdict.console << verdict.errors;
}

// dpkg keeps a user's edits of the conffile when the same package is installed again.
TEST(Install, AReinstalledPackageKeepsAnEditedTable) {
  if (std::string(RIVLET_DPKG_DEB).empty() || std::string(RIVLET_DPKG).empty()) {
    GTEST_SKIP() << "dpkg is not installed";
  }
  if (::geteuid() != 0) GTEST_SKIP() << "dpkg --root installs as the superuser only";
  const TempDir scratch;
  const fs::path build = scratch.path() / "build";
  buildFor("/usr", build);
  runTool(RIVLET_CPACK_COMMAND, {"--config", (build / "CPackConfig.cmake").string(), "-G", "DEB",
                                 "-B", scratch.path().string()});
  std::string deb;
  for (const auto& entry : fs::directory_iterator(scratch.path())) {
    if (entry.path().extension() == ".deb") deb = entry.path().string();
  }
  ASSERT_FALSE(deb.empty());

  const fs::path root = scratch.path() / "root";
  fs::create_directories(root / "var/lib/dpkg/info");
  fs::create_directories(root / "var/lib/dpkg/updates");
  { std::ofstream(root / "var/lib/dpkg/status"); }
  auto dpkgInstall = [&] {
    runTool(RIVLET_DPKG, {"--root=" + root.string(), "--log=" + (scratch.path() / "dpkg.log").string(),
                          "--force-depends", "--force-confold", "-i", deb});
  };
  dpkgInstall();
  const fs::path table = root / "etc/rivlet/NEC100.DAT";
  ASSERT_EQ(testing::readFileBytes(table), testing::readFileBytes(kDefaultTable));
  const std::string own = testing::readFileBytes(table) + "61000,62500,my own pair\n";
  { std::ofstream(table, std::ios::binary | std::ios::trunc) << own; }
  dpkgInstall();
  EXPECT_EQ(testing::readFileBytes(table), own) << "the reinstall replaced the edited table";
  EXPECT_TRUE(fs::exists(root / "usr/bin/rivlet"));
}

}  // namespace
}  // namespace rivlet::e2e
